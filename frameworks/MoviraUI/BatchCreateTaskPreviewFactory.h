#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"

// The time entries that creating entries from the shown app activities would propose, for the
// timeline's preview and the batch-creation sheet alike: one entry per stretch of recorded time
// that no time entry covers (stretches joined across short pauses, split by every entry), each
// with the one selected project, or else the project ActivityMerger guesses from its activities.
// The same input always gives the same proposals.
class BatchCreateTaskPreviewFactory {
public:
    // Pauses up to this long stay inside one proposed entry.
    static constexpr double kMaximumPause = 5 * 60;
    // Stretches shorter than this are not proposed.
    static constexpr double kMinimumDuration = TaskActivityDescriptor::kMinimumDuration;

    using AppActivities = TimelineHolder<AppActivityWithStrings>::Array;
    using TaskActivities = TimelineHolder<TaskActivity>::Array;

    struct BackgroundPreview {
        // In the order of their start, each within the date range.
        std::vector<TaskActivityDescriptor> proposedTaskActivities {};
        // Their time together, in seconds.
        double totalDuration = 0;
        bool operator==(BackgroundPreview const&) const = default;
    };

    // Recomputed on the queue for every change of its inputs (a newer input cancels the older
    // computation); delivered on the main thread.
    static kit::rx::Observable<BackgroundPreview> previewObservable(kit::rx::Observable<GroupingListElement::Elements> selectedProjects,
        kit::rx::Observable<AppActivities> appActivities, kit::rx::Observable<TaskActivities> taskActivities,
        kit::rx::Observable<DateRangeHolder> dateRange, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);

    // The proposals for one input; none once `operation` is cancelled.
    static std::optional<BackgroundPreview> makePreview(std::optional<std::int64_t> selectedProjectID, AppActivities const& appActivities,
        TaskActivities const& taskActivities, DateRangeHolder const& dateRange, kit::Operation const* operation = nullptr);
    // The project of the only selected element that stands for a stored project; none for no
    // selection, several, or a filter or group row.
    static std::optional<std::int64_t> selectedProjectID(GroupingListElement::Elements const& selectedProjects);
};

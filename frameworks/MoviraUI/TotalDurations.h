#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/ItemDurations.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"

// The time of the activities per project, each second counted once: a time entry's span counts
// for its project; app-activity time outside every entry counts for the activity's project, or
// as unassigned time when it has none. Where entries overlap each other, or app activities
// overlap each other, the overlap goes to the one that started first; the total is the covered
// time. Activities must be in the order of their start; gives none once `operation` is cancelled.
std::optional<ItemDurations> totalDurationsByElement(std::vector<AppActivityWithStrings> const& appActivities,
    std::vector<TaskActivity> const& taskActivities, kit::Operation const* operation = nullptr);

// The durations of the window's activities, computed on `queue` for each new pair of lists (a
// newer pair cancels the older computation) and delivered on the main thread.
kit::rx::Observable<ItemDurations> totalDurationsByElementObservable(
    kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> normalAppActivities,
    kit::rx::Observable<TimelineHolder<TaskActivity>> normalTaskActivities, std::shared_ptr<kit::OperationQueue> queue);

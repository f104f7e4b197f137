#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/ActivityListViewModel.h"
#include "frameworks/MoviraUI/BatchCreateTaskPreviewFactory.h"
#include "frameworks/MoviraUI/FilteredTimelineHolder.h"
#include "frameworks/MoviraUI/TimelineContainerView.h"
#include "frameworks/MoviraUI/TimelineEventSource.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"

// Turns what the lists show of the date range into the timeline's rows: the app activities
// (neighbours of one application joined where the gap is under one point at the current
// width), the time entries, the calendar events and the integration events, each row only
// while it is available. Computed on the queue; a newer input cancels the older work. App
// activities take their application's colour, entries their project's (Appearance).
class TimelineDataSource : public std::enable_shared_from_this<TimelineDataSource> {
public:
    struct CompleteTimeline {
        DateRangeHolder dateRange;
        // Top to bottom: app activities, then each available row of entries, calendar, integrations.
        std::vector<std::vector<TimelineEvent>> timelines;
        bool operator==(CompleteTimeline const&) const = default;
    };
    struct Inputs {
        std::shared_ptr<ActivityListViewModel> activityList;
        std::shared_ptr<TimelineEventSource> calendarEventSource;
        std::shared_ptr<TimelineEventSource> integrationEventSource;
        kit::rx::Observable<DateRangeHolder> dateRange;
        kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> normalAppActivities;
        kit::rx::Observable<bool> timelineIsActive;
        kit::rx::Observable<bool> tasksAreAvailable;
        kit::rx::Observable<bool> calendarsAreAvailable;
        kit::rx::Observable<bool> integrationsAreAvailable;
        // The width the rows are laid out in, in points.
        kit::rx::Observable<double> effectiveTimelineWidth;
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks;
        // The projects whose colours the time entries take; none given: all unassigned.
        kit::rx::Observable<std::shared_ptr<CombinedProjectsHolder const>> projects {};
    };

    static std::shared_ptr<TimelineDataSource> create() { return std::make_shared<TimelineDataSource>(); }

    // Called once. The activity list must be prepared already.
    void prepare(Inputs inputs);

    // Receives each timeline once it is computed completely; none before the first.
    kit::rx::BehaviorRelay<std::optional<CompleteTimeline>> const& completeTimeline() const { return m_completeTimeline; }
    // All app activities of the date range (first timeline), and those the lists show (second).
    std::optional<FilteredTimelineHolder<AppActivityWithStrings>> allAppActivitiesMergedTimeline() const
    {
        return m_allAppActivities.value();
    }
    // The entries creating from the shown activities would propose, which the timeline shows
    // in a row of its own; connected once, after prepare.
    void connectBatchCreateTaskPreviewObservable(kit::rx::Observable<BatchCreateTaskPreviewFactory::BackgroundPreview> preview);
    kit::rx::BehaviorRelay<std::optional<BatchCreateTaskPreviewFactory::BackgroundPreview>> const& batchCreateTaskPreview() const
    {
        return m_preview;
    }

    // The rows for one input; none once `operation` is cancelled.
    struct RowInput {
        DateRangeHolder dateRange;
        TimelineHolder<AppActivityWithStrings> appActivities;
        std::optional<TimelineHolder<TaskActivity>> taskActivities;
        std::optional<std::vector<TimelineEvent>> calendarEvents;
        std::optional<std::vector<TimelineEvent>> integrationEvents;
        double width = 0;
        std::shared_ptr<CombinedProjectsHolder const> projects {};
    };
    static std::optional<CompleteTimeline> makeTimeline(RowInput const& input, kit::Operation const* operation = nullptr);

private:
    Inputs m_inputs;
    bool m_prepared = false;
    kit::rx::BehaviorRelay<std::optional<CompleteTimeline>> m_completeTimeline { std::nullopt };
    kit::rx::BehaviorRelay<std::optional<FilteredTimelineHolder<AppActivityWithStrings>>> m_allAppActivities { std::nullopt };
    kit::rx::BehaviorRelay<std::optional<BatchCreateTaskPreviewFactory::BackgroundPreview>> m_preview { std::nullopt };
    kit::DisposeBag m_disposeBag;
};

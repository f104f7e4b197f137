#pragma once

#include <memory>
#include <optional>

#include "frameworks/MoviraUI/GraphDataHolder.h"
#include "frameworks/MoviraUI/StatisticsInputs.h"
#include "frameworks/MoviraUI/TimeGroupedActivityList.h"
#include "frameworks/MoviraUI/TimeGrouper.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"
#include "kit/rx/ReplaySubject.h"

// The overview's statistics per calendar unit of the chosen time grouping: time per unit with
// the range's total and the average per unit, time per project and per application stacked per
// unit, and the productivity score per unit. It takes the listed activities from the
// time-grouped list, so both follow one filtering. Recomputed on the queue when any input or
// the grouping changes (a newer input cancels the older work), delivered on the main thread;
// the streams replay their latest value.
class TimeUnitGroupedActivityList : public std::enable_shared_from_this<TimeUnitGroupedActivityList> {
    struct Private {
        explicit Private() = default;
    };

public:
    // In the per-application stacks an item's identifier is the application's id; the time of
    // time entries, which belongs to no application, is the item named by kTimeEntriesItemName.
    static constexpr auto kTimeEntriesItemName = "timeEntries";

    struct Statistics {
        GraphDataHolder<TimeGrouper> time;
        StackedGraphDataHolder<TimeGrouper> timePerProject;
        StackedGraphDataHolder<TimeGrouper> timePerApplication;
        GraphDataHolder<TimeGrouper> productivityScore;
    };

    static std::shared_ptr<TimeUnitGroupedActivityList> create();
    explicit TimeUnitGroupedActivityList(Private) { }

    // Called once, before any stream is read, after the time-grouped list has been prepared.
    void prepare(std::shared_ptr<TimeGroupedActivityList> const& timeGroupedActivityList,
        kit::rx::Observable<DateRangeHolder> dateRange, kit::rx::Observable<TimeGroupingMode> timeGroupingMode,
        kit::rx::Observable<std::shared_ptr<CombinedProjectsHolder const>> projects,
        kit::rx::Observable<bool> filterAllowsTaskActivities, kit::rx::Observable<long long> hourShift,
        kit::rx::Observable<bool> includeTaskActivitiesInProductivityScore,
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);

    // Time per unit, with the total and the average per unit.
    kit::rx::Observable<GraphDataHolder<TimeGrouper>> graphDataObservable() const;
    kit::rx::Observable<StackedGraphDataHolder<TimeGrouper>> timePerProjectObservable() const;
    kit::rx::Observable<StackedGraphDataHolder<TimeGrouper>> timePerApplicationObservable() const;
    kit::rx::Observable<GraphDataHolder<TimeGrouper>> productivityScoreObservable() const;

    // The statistics of one set of inputs grouped by `grouper`; none once `operation` is cancelled.
    static std::optional<Statistics> compute(StatisticsInputs const& inputs, TimeGrouper const& grouper,
        kit::Operation const* operation);

private:
    kit::rx::ReplaySubject<Statistics> m_statistics { 1 };
    bool m_prepared = false;
    kit::DisposeBag m_disposeBag;
};

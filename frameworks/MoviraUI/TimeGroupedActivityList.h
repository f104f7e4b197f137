#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/ItemDurations.h"
#include "frameworks/MoviraUI/DateComponentGrouper.h"
#include "frameworks/MoviraUI/FilteredTimelineHolder.h"
#include "frameworks/MoviraUI/GraphDataHolder.h"
#include "frameworks/MoviraUI/StatisticsInputs.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"
#include "kit/rx/ReplaySubject.h"

// The overview's statistics over hours of the day and days of the week: time on average per
// hour and per weekday, the productivity score per hour and per weekday, and the durations per
// project behind the overall score. Recomputed on the queue when any input changes (a newer
// input cancels the older work) and delivered on the main thread; the streams replay their
// latest value. Owned by the overview layout.
class TimeGroupedActivityList : public std::enable_shared_from_this<TimeGroupedActivityList> {
    struct Private {
        explicit Private() = default;
    };

public:
    struct Statistics {
        GraphDataHolder<DateComponentGrouper> timePerHourOfDay;
        GraphDataHolder<DateComponentGrouper> timePerDayOfWeek;
        GraphDataHolder<DateComponentGrouper> productivityScorePerHourOfDay;
        GraphDataHolder<DateComponentGrouper> productivityScorePerDayOfWeek;
        ItemDurations projectDurations;
        // Seconds per component over the whole range, of which the charts show the average.
        std::vector<double> totalTimePerHourOfDay;
        std::vector<double> totalTimePerDayOfWeek;
    };

    static std::shared_ptr<TimeGroupedActivityList> create();
    explicit TimeGroupedActivityList(Private) { }

    // Called once, before any stream is read.
    void prepare(kit::rx::Observable<DateRangeHolder> dateRange,
        kit::rx::Observable<std::shared_ptr<CombinedProjectsHolder const>> projects,
        kit::rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivities,
        kit::rx::Observable<FilteredTimelineHolder<TaskActivity>> filteredTaskActivities,
        kit::rx::Observable<bool> filterAllowsTaskActivities, kit::rx::Observable<long long> hourShift,
        kit::rx::Observable<bool> includeTaskActivitiesInProductivityScore,
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);

    kit::rx::Observable<GraphDataHolder<DateComponentGrouper>> timePerHourOfDayObservable() const;
    kit::rx::Observable<GraphDataHolder<DateComponentGrouper>> timePerDayOfWeekObservable() const;
    kit::rx::Observable<GraphDataHolder<DateComponentGrouper>> productivityScorePerHourOfDayObservable() const;
    kit::rx::Observable<GraphDataHolder<DateComponentGrouper>> productivityScorePerDayOfWeekObservable() const;
    kit::rx::Observable<ItemDurations> projectDurationsObservable() const;
    // The combined inputs, as the time-unit list takes them over.
    kit::rx::Observable<StatisticsInputs> inputsObservable() const;

    // The statistics of one set of inputs in the calendar's zone; none once `operation` is
    // cancelled.
    static std::optional<Statistics> compute(StatisticsInputs const& inputs, kit::Calendar const& calendar,
        kit::Operation const* operation);

private:
    kit::rx::ReplaySubject<Statistics> m_statistics { 1 };
    kit::rx::ReplaySubject<StatisticsInputs> m_inputs { 1 };
    bool m_prepared = false;
    kit::DisposeBag m_disposeBag;
};

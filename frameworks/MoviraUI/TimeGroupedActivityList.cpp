#include "frameworks/MoviraUI/TimeGroupedActivityList.h"

#include <cmath>
#include <vector>

#include "frameworks/MoviraUI/CountedTime.h"
#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/foundation/Fatal.h"
#include "kit/rx/CombineLatest.h"

namespace {

// Seconds and rated seconds per component of one date-component grouper.
struct ComponentTotals {
    DateComponentGrouper grouper;
    IntervalEdges edges;
    std::vector<int> componentOfInterval;
    std::vector<double> seconds;
    std::vector<double> productivitySeconds;
    std::vector<double> ratedSeconds;
    std::vector<int> occurrences;

    ComponentTotals(DateComponentGrouper grouper_, DateRangeHolder const& range)
        : grouper(std::move(grouper_))
        , edges(edgesOf(grouper, range))
    {
        auto count = static_cast<std::size_t>(componentCount(grouper.dateComponentGroupingMode()));
        seconds.assign(count, 0);
        productivitySeconds.assign(count, 0);
        ratedSeconds.assign(count, 0);
        occurrences.assign(count, 0);
        for (std::size_t index = 0; index < edges.intervalCount(); ++index) {
            auto component = grouper.component(kit::Date(edges.edge(index)));
            componentOfInterval.push_back(component);
            ++occurrences[static_cast<std::size_t>(component)];
        }
    }

    static IntervalEdges edgesOf(DateComponentGrouper const& grouper, DateRangeHolder const& range)
    {
        std::vector<double> edges;
        for (auto date : grouper.intervalGrouper().boundaries(range))
            edges.push_back(date.timeIntervalSince1970());
        return IntervalEdges(std::move(edges));
    }

    void addTime(CountedSpan const& span)
    {
        edges.split(span.start, span.end, [&](std::size_t interval, double piece) {
            seconds[static_cast<std::size_t>(componentOfInterval[interval])] += piece;
        });
    }
    void addProductivity(CountedSpan const& span, double rating)
    {
        edges.split(span.start, span.end, [&](std::size_t interval, double piece) {
            auto component = static_cast<std::size_t>(componentOfInterval[interval]);
            productivitySeconds[component] += piece;
            ratedSeconds[component] += rating * piece;
        });
    }

    // Time on average per occurrence of the component in the range (per day for an hour, per
    // week for a weekday); none for components the range does not reach.
    GraphDataHolder<DateComponentGrouper> timeHolder(bool hasTime) const { return holder(hasTime, seconds, occurrences); }
    // The score of the time in each component; none where no time counts.
    GraphDataHolder<DateComponentGrouper> productivityHolder(bool hasTime) const
    {
        return holder(hasTime, ratedSeconds, productivitySeconds);
    }

    // Each component's numerator over its denominator, none where the denominator is 0.
    template<typename Denominator>
    GraphDataHolder<DateComponentGrouper> holder(bool hasTime, std::vector<double> const& numerators,
        std::vector<Denominator> const& denominators) const
    {
        if (!hasTime)
            return { grouper, GraphEmptyMessage::noData() };
        std::vector<GraphDataHolder<DateComponentGrouper>::Entry> entries;
        for (auto const& group : grouper.groups()) {
            auto component = static_cast<std::size_t>(group.component());
            std::optional<double> value;
            if (denominators[component] > 0)
                value = numerators[component] / static_cast<double>(denominators[component]);
            entries.push_back({ group, value });
        }
        return { grouper, std::move(entries) };
    }
};

}

std::shared_ptr<TimeGroupedActivityList> TimeGroupedActivityList::create()
{
    return std::make_shared<TimeGroupedActivityList>(Private());
}

std::optional<TimeGroupedActivityList::Statistics> TimeGroupedActivityList::compute(StatisticsInputs const& inputs,
    kit::Calendar const& calendar, kit::Operation const* operation)
{
    ComponentTotals hours(DateComponentGrouper(DateComponentGroupingMode::hourOfDay, inputs.hourShift, calendar), inputs.range);
    ComponentTotals weekdays(DateComponentGrouper(DateComponentGroupingMode::dayOfWeek, inputs.hourShift, calendar), inputs.range);
    double totalTime = 0;
    ItemDurations projectDurations;
    double unassigned = 0;
    auto onTime = [&](CountedSpan const& span) {
        totalTime += span.end - span.start;
        hours.addTime(span);
        weekdays.addTime(span);
    };
    auto onProductivity = [&](CountedSpan const& span, double rating) {
        hours.addProductivity(span, rating);
        weekdays.addProductivity(span, rating);
        auto seconds = span.end - span.start;
        projectDurations.concreteTimes[projectItem(span)] += seconds;
        projectDurations.totalTime += seconds;
        if (!span.projectID)
            unassigned += seconds;
    };
    bool finished = forEachStatisticsSpan(inputs, operation, onTime, onProductivity);
    if (!finished)
        return std::nullopt;
    projectDurations.unassignedTime = unassigned;
    bool hasTime = totalTime > 0;
    bool hasProductivityTime = projectDurations.totalTime > 0;
    return Statistics {
        hours.timeHolder(hasTime),
        weekdays.timeHolder(hasTime),
        hours.productivityHolder(hasProductivityTime),
        weekdays.productivityHolder(hasProductivityTime),
        std::move(projectDurations),
        hours.seconds,
        weekdays.seconds,
    };
}

void TimeGroupedActivityList::prepare(kit::rx::Observable<DateRangeHolder> dateRange,
    kit::rx::Observable<std::shared_ptr<CombinedProjectsHolder const>> projects,
    kit::rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivities,
    kit::rx::Observable<FilteredTimelineHolder<TaskActivity>> filteredTaskActivities,
    kit::rx::Observable<bool> filterAllowsTaskActivities, kit::rx::Observable<long long> hourShift,
    kit::rx::Observable<bool> includeTaskActivitiesInProductivityScore, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    KIT_ASSERT(!m_prepared, "a time-grouped activity list is prepared once");
    m_prepared = true;
    auto activities = kit::rx::combineLatest(filteredAppActivities, filteredTaskActivities, filterAllowsTaskActivities,
        [](FilteredTimelineHolder<AppActivityWithStrings> const& apps, FilteredTimelineHolder<TaskActivity> const& entries, bool allows) {
            StatisticsInputs inputs;
            inputs.appActivities = apps.presentedTimeline().value_or(TimelineHolder<AppActivityWithStrings>());
            inputs.taskActivities = entries.presentedTimeline().value_or(TimelineHolder<TaskActivity>());
            inputs.filterAllowsTaskActivities = allows;
            return inputs;
        });
    auto settings = kit::rx::combineLatest(hourShift, includeTaskActivitiesInProductivityScore, projects,
        [](long long shift, bool include, std::shared_ptr<CombinedProjectsHolder const> const& holder) {
            StatisticsInputs inputs;
            inputs.hourShift = shift;
            inputs.includeTaskActivitiesInProductivityScore = include;
            inputs.projects = holder;
            return inputs;
        });
    kit::rx::combineLatest(dateRange, activities, settings,
        [](DateRangeHolder const& range, StatisticsInputs const& lists, StatisticsInputs const& settings) {
            auto inputs = lists;
            inputs.range = range;
            inputs.hourShift = settings.hourShift;
            inputs.includeTaskActivitiesInProductivityScore = settings.includeTaskActivitiesInProductivityScore;
            inputs.projects = settings.projects;
            return inputs;
        })
        .distinctUntilChanged()
        .subscribe(m_inputs.asObserver())
        .disposedBy(m_disposeBag);

    auto queue = std::move(queueForLongRunningTasks);
    m_inputs.asObservable()
        .flatMapLatest([queue](StatisticsInputs const& inputs) {
            auto calendar = kit::Calendar::current();
            return computeOnQueue<Statistics>(queue, [inputs, calendar](kit::Operation const& operation) {
                return compute(inputs, calendar, &operation);
            });
        })
        .subscribe(m_statistics.asObserver())
        .disposedBy(m_disposeBag);
}

kit::rx::Observable<GraphDataHolder<DateComponentGrouper>> TimeGroupedActivityList::timePerHourOfDayObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.timePerHourOfDay; });
}

kit::rx::Observable<GraphDataHolder<DateComponentGrouper>> TimeGroupedActivityList::timePerDayOfWeekObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.timePerDayOfWeek; });
}

kit::rx::Observable<GraphDataHolder<DateComponentGrouper>> TimeGroupedActivityList::productivityScorePerHourOfDayObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.productivityScorePerHourOfDay; });
}

kit::rx::Observable<GraphDataHolder<DateComponentGrouper>> TimeGroupedActivityList::productivityScorePerDayOfWeekObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.productivityScorePerDayOfWeek; });
}

kit::rx::Observable<ItemDurations> TimeGroupedActivityList::projectDurationsObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.projectDurations; });
}

kit::rx::Observable<StatisticsInputs> TimeGroupedActivityList::inputsObservable() const
{
    return m_inputs.asObservable();
}

#include "frameworks/MoviraUI/TimeUnitGroupedActivityList.h"

#include <algorithm>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "frameworks/MoviraUI/CountedTime.h"
#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/foundation/Fatal.h"
#include "kit/rx/CombineLatest.h"

namespace {

// Seconds per group and item in one block, items numbered in item order: a year of hours
// holds a few hundred thousand cells, which one allocation serves better than a map per group.
class ItemTable {
public:
    ItemTable(std::vector<ItemDurations::Item> items, std::size_t groupCount)
        : m_items(std::move(items))
        , m_seconds(m_items.size() * groupCount, 0)
    {
    }
    void add(std::size_t group, std::size_t item, double seconds) { m_seconds[group * m_items.size() + item] += seconds; }
    std::vector<std::pair<ItemDurations::Item, double>> durations(std::size_t group) const
    {
        std::vector<std::pair<ItemDurations::Item, double>> result;
        for (std::size_t item = 0; item < m_items.size(); ++item) {
            if (auto seconds = m_seconds[group * m_items.size() + item]; seconds > 0)
                result.emplace_back(m_items[item], seconds);
        }
        return result;
    }

private:
    std::vector<ItemDurations::Item> m_items;
    std::vector<double> m_seconds;
};

// The items of the activities, numbered in item order: each identifier once, and the item
// without identifier (unassigned time, or time entries among applications) last.
struct ItemNumbers {
    std::vector<ItemDurations::Item> items;
    std::unordered_map<std::int64_t, std::size_t> numberOfIdentifier;
    std::size_t withoutIdentifier = 0;

    ItemNumbers(std::unordered_set<std::int64_t> const& distinct, ItemDurations::Item const& without)
    {
        std::vector<std::int64_t> identifiers(distinct.begin(), distinct.end());
        std::sort(identifiers.begin(), identifiers.end());
        for (auto id : identifiers) {
            numberOfIdentifier[id] = items.size();
            items.push_back(ItemDurations::Item::project(id));
        }
        withoutIdentifier = items.size();
        items.push_back(without);
    }
    std::size_t number(std::optional<std::int64_t> const& id) const
    {
        return id ? numberOfIdentifier.at(*id) : withoutIdentifier;
    }
};

struct ActivityLists {
    TimelineHolder<AppActivityWithStrings> appActivities;
    TimelineHolder<TaskActivity> taskActivities;
    bool operator==(ActivityLists const&) const = default;
};

}

std::shared_ptr<TimeUnitGroupedActivityList> TimeUnitGroupedActivityList::create()
{
    return std::make_shared<TimeUnitGroupedActivityList>(Private());
}

std::optional<TimeUnitGroupedActivityList::Statistics> TimeUnitGroupedActivityList::compute(StatisticsInputs const& inputs,
    TimeGrouper const& grouper, kit::Operation const* operation)
{
    auto groups = grouper.groups(inputs.range);
    std::vector<double> edgeSeconds;
    for (auto const& group : groups)
        edgeSeconds.push_back(group.interval().start.timeIntervalSince1970());
    if (!groups.empty())
        edgeSeconds.push_back(groups.back().interval().end.timeIntervalSince1970());
    IntervalEdges edges(std::move(edgeSeconds));

    std::unordered_set<std::int64_t> projectIDs;
    std::unordered_set<std::int64_t> applicationIDs;
    auto const& apps = inputs.appActivities.activities();
    for (std::size_t index = 0; index < apps.size(); ++index) {
        if (isCancelledAt(operation, index))
            return std::nullopt;
        if (apps[index].activity.projectID)
            projectIDs.insert(*apps[index].activity.projectID);
        applicationIDs.insert(apps[index].activity.applicationID);
    }
    for (auto const& entry : inputs.taskActivities.activities()) {
        if (entry.projectID)
            projectIDs.insert(*entry.projectID);
    }
    ItemNumbers projects(projectIDs, ItemDurations::Item::unassigned());
    ItemNumbers applications(applicationIDs, ItemDurations::Item::other(kTimeEntriesItemName));

    auto count = groups.size();
    std::vector<double> time(count, 0);
    ItemTable perProject(projects.items, count);
    ItemTable perApplication(applications.items, count);
    std::vector<double> productivitySeconds(count, 0);
    std::vector<double> ratedSeconds(count, 0);
    double totalTime = 0;
    double totalProductivityTime = 0;

    auto onTime = [&](CountedSpan const& span) {
        totalTime += span.end - span.start;
        auto project = projects.number(span.projectID);
        auto application = applications.number(span.applicationID);
        edges.split(span.start, span.end, [&](std::size_t group, double seconds) {
            time[group] += seconds;
            perProject.add(group, project, seconds);
            perApplication.add(group, application, seconds);
        });
    };
    auto onProductivity = [&](CountedSpan const& span, double rating) {
        totalProductivityTime += span.end - span.start;
        edges.split(span.start, span.end, [&](std::size_t group, double seconds) {
            productivitySeconds[group] += seconds;
            ratedSeconds[group] += rating * seconds;
        });
    };
    if (!forEachStatisticsSpan(inputs, operation, onTime, onProductivity))
        return std::nullopt;

    auto empty = GraphEmptyMessage::noData();
    Statistics statistics {
        { grouper, empty },
        { grouper, empty },
        { grouper, empty },
        { grouper, empty },
    };
    if (totalTime > 0) {
        std::vector<GraphDataHolder<TimeGrouper>::Entry> timeEntries;
        std::vector<StackedGraphDataHolder<TimeGrouper>::Entry> projectEntries;
        std::vector<StackedGraphDataHolder<TimeGrouper>::Entry> applicationEntries;
        for (std::size_t index = 0; index < count; ++index) {
            timeEntries.push_back({ groups[index], time[index] });
            projectEntries.push_back({ groups[index], perProject.durations(index), time[index] });
            applicationEntries.push_back({ groups[index], perApplication.durations(index), time[index] });
        }
        statistics.time.contents = std::move(timeEntries);
        statistics.time.total = totalTime;
        statistics.time.averagePerUnit = totalTime / static_cast<double>(count);
        statistics.timePerProject.contents = std::move(projectEntries);
        statistics.timePerApplication.contents = std::move(applicationEntries);
    }
    if (totalProductivityTime > 0) {
        std::vector<GraphDataHolder<TimeGrouper>::Entry> scoreEntries;
        for (std::size_t index = 0; index < count; ++index) {
            std::optional<double> score;
            if (productivitySeconds[index] > 0)
                score = ratedSeconds[index] / productivitySeconds[index];
            scoreEntries.push_back({ groups[index], score });
        }
        statistics.productivityScore.contents = std::move(scoreEntries);
    }
    return statistics;
}

void TimeUnitGroupedActivityList::prepare(std::shared_ptr<TimeGroupedActivityList> const& timeGroupedActivityList,
    kit::rx::Observable<DateRangeHolder> dateRange, kit::rx::Observable<TimeGroupingMode> timeGroupingMode,
    kit::rx::Observable<std::shared_ptr<CombinedProjectsHolder const>> projects,
    kit::rx::Observable<bool> filterAllowsTaskActivities, kit::rx::Observable<long long> hourShift,
    kit::rx::Observable<bool> includeTaskActivitiesInProductivityScore, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    KIT_ASSERT(!m_prepared, "a time-unit-grouped activity list is prepared once");
    m_prepared = true;
    auto activities = timeGroupedActivityList->inputsObservable()
                          .map([](StatisticsInputs const& inputs) { return ActivityLists { inputs.appActivities, inputs.taskActivities }; })
                          .distinctUntilChanged();
    auto settings = kit::rx::combineLatest(filterAllowsTaskActivities, hourShift, includeTaskActivitiesInProductivityScore, projects,
        [](bool allows, long long shift, bool include, std::shared_ptr<CombinedProjectsHolder const> const& holder) {
            StatisticsInputs inputs;
            inputs.filterAllowsTaskActivities = allows;
            inputs.hourShift = shift;
            inputs.includeTaskActivitiesInProductivityScore = include;
            inputs.projects = holder;
            return inputs;
        });
    auto inputs = kit::rx::combineLatest(dateRange, activities, settings,
        [](DateRangeHolder const& range, ActivityLists const& lists, StatisticsInputs const& settings) {
            auto inputs = settings;
            inputs.range = range;
            inputs.appActivities = lists.appActivities;
            inputs.taskActivities = lists.taskActivities;
            return inputs;
        });
    auto queue = std::move(queueForLongRunningTasks);
    kit::rx::combineLatest(inputs, timeGroupingMode,
        [](StatisticsInputs const& inputs, TimeGroupingMode mode) { return std::make_pair(inputs, mode); })
        .distinctUntilChanged()
        .flatMapLatest([queue](std::pair<StatisticsInputs, TimeGroupingMode> const& input) {
            TimeGrouper grouper(input.second, input.first.hourShift);
            return computeOnQueue<Statistics>(queue, [inputs = input.first, grouper](kit::Operation const& operation) {
                return compute(inputs, grouper, &operation);
            });
        })
        .subscribe(m_statistics.asObserver())
        .disposedBy(m_disposeBag);
}

kit::rx::Observable<GraphDataHolder<TimeGrouper>> TimeUnitGroupedActivityList::graphDataObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.time; });
}

kit::rx::Observable<StackedGraphDataHolder<TimeGrouper>> TimeUnitGroupedActivityList::timePerProjectObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.timePerProject; });
}

kit::rx::Observable<StackedGraphDataHolder<TimeGrouper>> TimeUnitGroupedActivityList::timePerApplicationObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.timePerApplication; });
}

kit::rx::Observable<GraphDataHolder<TimeGrouper>> TimeUnitGroupedActivityList::productivityScoreObservable() const
{
    return m_statistics.asObservable().map([](Statistics const& statistics) { return statistics.productivityScore; });
}

#include "frameworks/MoviraUI/TotalDurations.h"

#include "frameworks/MoviraUI/CountedTime.h"
#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/rx/CombineLatest.h"

namespace {

ItemDurations::Item itemFor(std::optional<std::int64_t> const& projectID)
{
    return projectID ? ItemDurations::Item::project(*projectID) : ItemDurations::Item::unassigned();
}

}

std::optional<ItemDurations> totalDurationsByElement(std::vector<AppActivityWithStrings> const& appActivities,
    std::vector<TaskActivity> const& taskActivities, kit::Operation const* operation)
{
    ItemDurations durations;
    if (appActivities.empty() && taskActivities.empty())
        return durations;
    double unassigned = 0;
    bool finished = forEachCountedSpan(allTime(), appActivities, taskActivities, operation, [&](CountedSpan const& span) {
        auto seconds = span.end - span.start;
        durations.concreteTimes[itemFor(span.projectID)] += seconds;
        durations.totalTime += seconds;
        if (!span.projectID)
            unassigned += seconds;
    });
    if (!finished)
        return std::nullopt;
    durations.unassignedTime = unassigned;
    return durations;
}

kit::rx::Observable<ItemDurations> totalDurationsByElementObservable(
    kit::rx::Observable<TimelineHolder<AppActivityWithStrings>> normalAppActivities,
    kit::rx::Observable<TimelineHolder<TaskActivity>> normalTaskActivities, std::shared_ptr<kit::OperationQueue> queue)
{
    return kit::rx::combineLatest(std::move(normalAppActivities), std::move(normalTaskActivities),
        [](TimelineHolder<AppActivityWithStrings> const& activities, TimelineHolder<TaskActivity> const& entries) {
            return std::make_pair(activities, entries);
        })
        .flatMapLatest([queue](auto const& lists) {
            return computeOnQueue<ItemDurations>(queue, [lists](kit::Operation const& operation) {
                return totalDurationsByElement(lists.first.activities(), lists.second.activities(), &operation);
            });
        });
}

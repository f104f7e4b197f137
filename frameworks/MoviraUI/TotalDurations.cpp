#include "frameworks/MoviraUI/TotalDurations.h"

#include <algorithm>
#include <limits>

#include "frameworks/MoviraUI/QueuedComputation.h"
#include "kit/rx/CombineLatest.h"

namespace {

struct Span {
    double start;
    double end;
};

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
    auto add = [&](std::optional<std::int64_t> const& projectID, double seconds) {
        if (seconds <= 0)
            return;
        durations.concreteTimes[itemFor(projectID)] += seconds;
        durations.totalTime += seconds;
        if (!projectID)
            unassigned += seconds;
    };

    // The entries first: their union is the time app activities no longer count for.
    std::vector<Span> covered;
    double entriesUntil = -std::numeric_limits<double>::infinity();
    for (auto const& entry : taskActivities) {
        auto start = std::max(entry.start.timeIntervalSince1970(), entriesUntil);
        auto end = entry.end.timeIntervalSince1970();
        if (end <= start)
            continue;
        add(entry.projectID, end - start);
        if (!covered.empty() && covered.back().end >= start)
            covered.back().end = end;
        else
            covered.push_back({ start, end });
        entriesUntil = end;
    }

    double activitiesUntil = -std::numeric_limits<double>::infinity();
    std::size_t next = 0;
    for (std::size_t index = 0; index < appActivities.size(); ++index) {
        if (isCancelledAt(operation, index))
            return std::nullopt;
        auto const& activity = appActivities[index].activity;
        auto start = std::max(activity.start.timeIntervalSince1970(), activitiesUntil);
        auto end = activity.end.timeIntervalSince1970();
        if (end <= start)
            continue;
        activitiesUntil = end;
        while (next < covered.size() && covered[next].end <= start)
            ++next;
        auto seconds = end - start;
        for (auto span = next; span < covered.size() && covered[span].start < end; ++span)
            seconds -= std::min(end, covered[span].end) - std::max(start, covered[span].start);
        add(activity.projectID, seconds);
    }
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

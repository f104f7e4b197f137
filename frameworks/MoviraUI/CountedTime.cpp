#include "frameworks/MoviraUI/CountedTime.h"

#include <algorithm>
#include <cmath>
#include <limits>


namespace {

struct Covered {
    double start;
    double end;
};

// Activity times that are not finite numbers are no time at all, not time until the range ends.
bool hasFiniteTimes(kit::Date start, kit::Date end)
{
    return std::isfinite(start.timeIntervalSince1970()) && std::isfinite(end.timeIntervalSince1970());
}

}

DateRangeHolder allTime()
{
    auto const infinity = std::numeric_limits<double>::infinity();
    return { kit::Date(-infinity), kit::Date(infinity) };
}

bool forEachCountedSpan(DateRangeHolder const& range, std::vector<AppActivityWithStrings> const& appActivities,
    std::vector<TaskActivity> const& taskActivities, kit::Operation const* operation,
    std::function<void(CountedSpan const&)> const& body)
{
    std::function<bool()> isCancelled;
    if (operation)
        isCancelled = [operation] { return operation->isCancelled(); };
    return forEachCountedSpan(range, appActivities, taskActivities, isCancelled, body);
}

bool forEachCountedSpan(DateRangeHolder const& range, std::vector<AppActivityWithStrings> const& appActivities,
    std::vector<TaskActivity> const& taskActivities, std::function<bool()> const& isCancelled,
    std::function<void(CountedSpan const&)> const& body)
{
    constexpr std::size_t kCancellationCheckInterval = 4096;
    auto cancelled = [&] { return isCancelled && isCancelled(); };
    auto const rangeStart = range.start.timeIntervalSince1970();
    auto const rangeEnd = range.end.timeIntervalSince1970();
    if (!(rangeEnd > rangeStart))
        return !cancelled();

    std::vector<Covered> covered;
    double entriesUntil = rangeStart;
    for (std::size_t index = 0; index < taskActivities.size(); ++index) {
        auto const& entry = taskActivities[index];
        if (!hasFiniteTimes(entry.start, entry.end))
            continue;
        auto start = std::max(entry.start.timeIntervalSince1970(), entriesUntil);
        auto end = std::min(entry.end.timeIntervalSince1970(), rangeEnd);
        if (!(end > start))
            continue;
        body({ start, end, entry.projectID, std::nullopt, ActivityType::taskActivity, index });
        if (!covered.empty() && covered.back().end >= start)
            covered.back().end = end;
        else
            covered.push_back({ start, end });
        entriesUntil = end;
    }

    double activitiesUntil = rangeStart;
    std::size_t next = 0;
    for (std::size_t index = 0; index < appActivities.size(); ++index) {
        if (index % kCancellationCheckInterval == 0 && cancelled())
            return false;
        auto const& activity = appActivities[index].activity;
        if (!hasFiniteTimes(activity.start, activity.end))
            continue;
        auto start = std::max(activity.start.timeIntervalSince1970(), activitiesUntil);
        auto end = std::min(activity.end.timeIntervalSince1970(), rangeEnd);
        if (!(end > start))
            continue;
        activitiesUntil = end;
        while (next < covered.size() && covered[next].end <= start)
            ++next;
        // The parts of the activity between the entries.
        auto from = start;
        for (auto span = next; span < covered.size() && covered[span].start < end && from < end; ++span) {
            if (covered[span].start > from)
                body({ from, covered[span].start, activity.projectID, activity.applicationID, ActivityType::appActivity, index });
            from = std::max(from, covered[span].end);
        }
        if (from < end)
            body({ from, end, activity.projectID, activity.applicationID, ActivityType::appActivity, index });
    }
    return !cancelled();
}

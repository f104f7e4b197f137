#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/ActivityType.h"
#include "kit/foundation/OperationQueue.h"

// A stretch of a range's time that counts for exactly one activity.
struct CountedSpan {
    double start = 0;
    double end = 0;
    std::optional<std::int64_t> projectID {};
    // None for time entries.
    std::optional<std::int64_t> applicationID {};
    // The activity the time counts for: its kind and its position in its list.
    ActivityType kind = ActivityType::appActivity;
    std::size_t record = 0;
};

// Calls `body` for each stretch of [range.start, range.end) that an activity covers, counting
// each second once as the lists' durations do (totalDurationsByElement): a time entry's span
// counts for its project, app-activity time outside every entry for the activity's project;
// where entries overlap each other, or app activities each other, the one that started first
// keeps the overlap. Entries come first, then app activities, each in time order. Both lists
// must be ordered by start. False once `operation` is cancelled.
bool forEachCountedSpan(DateRangeHolder const& range, std::vector<AppActivityWithStrings> const& appActivities,
    std::vector<TaskActivity> const& taskActivities, kit::Operation const* operation,
    std::function<void(CountedSpan const&)> const& body);
// The same, asking `isCancelled` (when given) every few thousand activities.
bool forEachCountedSpan(DateRangeHolder const& range, std::vector<AppActivityWithStrings> const& appActivities,
    std::vector<TaskActivity> const& taskActivities, std::function<bool()> const& isCancelled,
    std::function<void(CountedSpan const&)> const& body);
// Every activity's time, without a range to keep it in.
DateRangeHolder allTime();

// Consecutive edges of time (group boundaries, in seconds since 1970) that cut a stretch into
// the pieces that fall into each interval [edges[i], edges[i + 1]).
class IntervalEdges {
public:
    explicit IntervalEdges(std::vector<double> edges) : m_edges(std::move(edges)) { }
    std::size_t intervalCount() const { return m_edges.empty() ? 0 : m_edges.size() - 1; }
    double edge(std::size_t index) const { return m_edges[index]; }

    // Calls add(interval, seconds) for each piece of [start, end) inside the edges.
    template<typename Add>
    void split(double start, double end, Add&& add) const
    {
        if (m_edges.size() < 2)
            return;
        start = std::max(start, m_edges.front());
        end = std::min(end, m_edges.back());
        if (!(end > start))
            return;
        auto index = static_cast<std::size_t>(std::upper_bound(m_edges.begin(), m_edges.end(), start) - m_edges.begin()) - 1;
        while (start < end && index + 1 < m_edges.size()) {
            auto pieceEnd = std::min(end, m_edges[index + 1]);
            if (pieceEnd > start)
                add(index, pieceEnd - start);
            start = pieceEnd;
            ++index;
        }
    }

private:
    std::vector<double> m_edges;
};

#pragma once

#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/SortedArray.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/Date.h"

// The start and end of the activities the lists and the timeline show.
inline kit::Date activityStart(AppActivity const& activity) { return activity.start; }
inline kit::Date activityStart(TaskActivity const& activity) { return activity.start; }
inline kit::Date activityStart(AppActivityWithStrings const& activity) { return activity.activity.start; }
inline kit::Date activityStart(kit::Date date) { return date; }
inline kit::Date activityEnd(AppActivity const& activity) { return activity.end; }
inline kit::Date activityEnd(TaskActivity const& activity) { return activity.end; }
inline kit::Date activityEnd(AppActivityWithStrings const& activity) { return activity.activity.end; }

// Orders activities by start; also compares an activity with a bare date, for searches by time.
struct ActivityStartOrder {
    template<typename A, typename B>
    bool operator()(A const& a, B const& b) const
    {
        return activityStart(a) < activityStart(b);
    }
};

// The activities of one range in the order of their start, equal starts in the order they were
// given. Immutable and cheap to copy (the activities are shared), so that streams can hand a
// year of activities from the queue to the lists without copying them.
template<typename T>
class TimelineHolder {
public:
    using Array = SortedArray<T, ActivityStartOrder>;

    TimelineHolder() : m_activities(std::make_shared<Array const>()) { }
    // Sorts by start, keeping the order of equal starts.
    explicit TimelineHolder(std::vector<T> activities)
        : m_activities(std::make_shared<Array const>(Array::sorting(std::move(activities))))
    {
    }
    // Activities already in order of their start (the database's order): checked, not sorted.
    static TimelineHolder presorted(std::vector<T> activities) { return TimelineHolder(Array::presorted(std::move(activities))); }
    explicit TimelineHolder(Array activities) : m_activities(std::make_shared<Array const>(std::move(activities))) { }

    Array const& sortedActivities() const { return *m_activities; }
    std::vector<T> const& activities() const { return m_activities->elements(); }
    std::size_t size() const { return m_activities->size(); }
    bool empty() const { return m_activities->empty(); }

    // The activities that overlap [from, to), as the database's range queries count them: an
    // activity without length counts when it lies in the range.
    std::vector<T> activitiesOverlapping(DateRangeHolder const& range) const
    {
        std::vector<T> result;
        auto last = m_activities->lowerBound(range.end);
        for (std::size_t index = 0; index < last; ++index) {
            auto const& activity = (*m_activities)[index];
            auto end = activityEnd(activity);
            if (end > range.start || (end == activityStart(activity) && end >= range.start))
                result.push_back(activity);
        }
        return result;
    }

    // Two holders are equal when they hold equal activities in the same order.
    bool operator==(TimelineHolder const& other) const
    {
        return m_activities == other.m_activities || m_activities->elements() == other.m_activities->elements();
    }

private:
    std::shared_ptr<Array const> m_activities;
};

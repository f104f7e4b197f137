#pragma once

#include <functional>
#include <memory>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/CountedTime.h"
#include "frameworks/MoviraUI/ProductivityScore.h"
#include "frameworks/MoviraUI/TimelineHolder.h"

// What the statistics lists are computed from: the range, the listed activities, whether the
// filter admits time entries, the day-start hour, whether entries count in productivity scores,
// and the projects with their ratings.
struct StatisticsInputs {
    DateRangeHolder range {};
    TimelineHolder<AppActivityWithStrings> appActivities {};
    TimelineHolder<TaskActivity> taskActivities {};
    bool filterAllowsTaskActivities = true;
    long long hourShift = 0;
    bool includeTaskActivitiesInProductivityScore = true;
    std::shared_ptr<CombinedProjectsHolder const> projects {};

    // Time entries count for time only while the filter admits them, and for productivity only
    // while the setting asks for them too.
    bool countsTaskActivitiesForTime() const { return filterAllowsTaskActivities; }
    bool countsTaskActivitiesForProductivity() const
    {
        return filterAllowsTaskActivities && includeTaskActivitiesInProductivityScore;
    }
    bool operator==(StatisticsInputs const&) const = default;
};

// Counts the inputs' time once for the time charts (`onTime`) and once for the productivity
// scores (`onProductivity`, with the span's rating); when entries count the same way for both,
// one pass serves both. False once `operation` is cancelled.
bool forEachStatisticsSpan(StatisticsInputs const& inputs, kit::Operation const* operation,
    std::function<void(CountedSpan const&)> const& onTime, std::function<void(CountedSpan const&, double rating)> const& onProductivity);

// The item a span counts for among projects: its project, or the unassigned time.
ItemDurations::Item projectItem(CountedSpan const& span);

#pragma once

#include <optional>

#include "frameworks/MoviraUI/TimelineHolder.h"

// What the activity lists show of a range: the activities that pass the search, the filters and
// the projects, and, while a span is selected in the timeline, those activities narrowed to the
// span. Either may be missing while it has not been computed. The lists present the narrowed
// timeline when there is one, else the filtered one.
template<typename T>
struct FilteredTimelineHolder {
    // Search, filters and projects applied.
    std::optional<TimelineHolder<T>> filteredTimeline {};
    // As the first, cut to the span selected in the timeline.
    std::optional<TimelineHolder<T>> timeFilteredTimeline {};

    std::optional<TimelineHolder<T>> const& presentedTimeline() const
    {
        return timeFilteredTimeline ? timeFilteredTimeline : filteredTimeline;
    }
    // The presented timeline's activities; none while neither timeline exists.
    typename TimelineHolder<T>::Array presentedActivities() const
    {
        auto const& presented = presentedTimeline();
        return presented ? presented->sortedActivities() : typename TimelineHolder<T>::Array {};
    }
    bool hasPresentedActivities() const
    {
        auto const& presented = presentedTimeline();
        return presented && !presented->empty();
    }
    bool operator==(FilteredTimelineHolder const&) const = default;
};

#pragma once

#include <optional>
#include <string>

// The calendar units by which charts group time, with the raw values that the chart cards store.
enum class TimeGroupingMode : int {
    hour = 0,
    day = 1,
    week = 2,
    month = 3,
    year = 4,
};

inline constexpr TimeGroupingMode kAllTimeGroupingModes[] = {
    TimeGroupingMode::hour,
    TimeGroupingMode::day,
    TimeGroupingMode::week,
    TimeGroupingMode::month,
    TimeGroupingMode::year,
};

// None for any value outside 0 to 4.
std::optional<TimeGroupingMode> timeGroupingModeFromRawValue(int rawValue);
// The title of the mode in a chart's time-grouping popup: "Hour" ... "Year".
std::string localizedTitle(TimeGroupingMode mode);
// The unit as it reads inside a sentence ("Time per day", "2h per week"): "hour" ... "year".
std::string shortTitle(TimeGroupingMode mode);

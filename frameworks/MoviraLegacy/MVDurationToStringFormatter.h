#pragma once

#include <string>

// Short texts for durations shown in menus, such as the time left of a pause: "2h 30m",
// "1d 4h", "45s". The text starts at the largest unit (days, hours, minutes, seconds) that the
// duration fills at least once and holds at most `maxComponents` units from there on, each a
// whole number; the rest is cut off (a countdown never shows more time than is left), and
// units that come out as zero are left out. With `alwaysShowMinutes` seconds are never shown
// and the minutes unit is kept even when it is zero, when it lies within the units shown
// ("2h 0m", "0m").
class MVDurationToStringFormatter {
public:
    // Negative and not-a-number durations count as zero; maxComponents below 1 counts as 1.
    static std::string shortStringForDuration(double seconds, int maxComponents, bool alwaysShowMinutes);
};

#pragma once

#include <string>

#include "kit/foundation/Calendar.h"

// The calendar fields by which charts fold a range onto one day or one week: bar i is hour i
// (0 to 23), or the i-th day of the week counted from the locale's first weekday.
enum class DateComponentGroupingMode : int {
    hourOfDay = 0,
    dayOfWeek = 1,
};

// How many components the mode has: 24 hours or 7 weekdays.
int componentCount(DateComponentGroupingMode mode);

// The label of a component: an hour ("14" or "2 PM"; long "14:00 – 15:00" or "2 PM – 3 PM") or
// a weekday ("Mon"; long "Monday") in the calendar's locale, weekdays counted from its first
// weekday. A component outside the mode's range gives an empty text.
std::string labelForComponent(DateComponentGroupingMode mode, int component, bool longLabel,
    bool shouldUseAMPMHourFormat, kit::Calendar const& calendar);
// As above, in the user's calendar.
std::string labelForComponent(DateComponentGroupingMode mode, int component, bool longLabel,
    bool shouldUseAMPMHourFormat);

// Whether the locale's preferred hour pattern carries an AM/PM marker.
bool localeUsesAMPMHourFormat(std::string const& localeIdentifier);

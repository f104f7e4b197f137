#include "frameworks/MoviraUI/DateComponentGroupingMode.h"

#include "kit/foundation/DateFormatter.h"

namespace {

// Noon on a Sunday in UTC: weekday w (1 Sunday ... 7 Saturday) is this plus w - 1 days.
constexpr double kSundayNoonUTC = 1767528000; // 2026-01-04T12:00:00Z
constexpr double kSecondsPerDay = 86400;

std::string format(char const* pattern, kit::Calendar const& calendar, double secondsSince1970)
{
    return kit::DateFormatter(pattern, calendar.localeIdentifier(), "UTC").string(kit::Date(secondsSince1970));
}

std::string hourLabel(int hour, bool longLabel, bool useAMPM, kit::Calendar const& calendar)
{
    auto at = [](int h) { return kSundayNoonUTC - 12 * 3600 + h * 3600.0; };
    if (!longLabel)
        return format(useAMPM ? "h a" : "H", calendar, at(hour));
    auto pattern = useAMPM ? "h a" : "HH:mm";
    return format(pattern, calendar, at(hour)) + " – " + format(pattern, calendar, at((hour + 1) % 24));
}

}

int componentCount(DateComponentGroupingMode mode)
{
    return mode == DateComponentGroupingMode::hourOfDay ? 24 : 7;
}

std::string labelForComponent(DateComponentGroupingMode mode, int component, bool longLabel,
    bool shouldUseAMPMHourFormat, kit::Calendar const& calendar)
{
    if (component < 0 || component >= componentCount(mode))
        return {};
    if (mode == DateComponentGroupingMode::hourOfDay)
        return hourLabel(component, longLabel, shouldUseAMPMHourFormat, calendar);
    int weekday = (calendar.firstWeekday() - 1 + component) % 7;
    return format(longLabel ? "cccc" : "ccc", calendar, kSundayNoonUTC + weekday * kSecondsPerDay);
}

std::string labelForComponent(DateComponentGroupingMode mode, int component, bool longLabel, bool shouldUseAMPMHourFormat)
{
    return labelForComponent(mode, component, longLabel, shouldUseAMPMHourFormat, kit::Calendar::current());
}

bool localeUsesAMPMHourFormat(std::string const& localeIdentifier)
{
    kit::DateFormatter formatter("H", localeIdentifier, "UTC");
    formatter.setLocalizedDateFormatFromTemplate("jj");
    return formatter.dateFormat().find('a') != std::string::npos;
}

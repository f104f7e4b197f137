#include "frameworks/MoviraUI/TimeGroupingMode.h"

#include "kit/foundation/Localization.h"

std::optional<TimeGroupingMode> timeGroupingModeFromRawValue(int rawValue)
{
    if (rawValue < 0 || rawValue > 4)
        return std::nullopt;
    return static_cast<TimeGroupingMode>(rawValue);
}

std::string localizedTitle(TimeGroupingMode mode)
{
    constexpr auto comment = "One possible date range option";
    switch (mode) {
    case TimeGroupingMode::hour:
        return kit::localized("Hour", comment);
    case TimeGroupingMode::day:
        return kit::localized("Day", comment);
    case TimeGroupingMode::week:
        return kit::localized("Week", comment);
    case TimeGroupingMode::month:
        return kit::localized("Month", comment);
    case TimeGroupingMode::year:
        return kit::localized("Year", comment);
    }
    return {};
}

std::string shortTitle(TimeGroupingMode mode)
{
    constexpr auto comment = "A calendar unit inside a sentence such as \"Time per day\".";
    switch (mode) {
    case TimeGroupingMode::hour:
        return kit::localized("hour", comment);
    case TimeGroupingMode::day:
        return kit::localized("day", comment);
    case TimeGroupingMode::week:
        return kit::localized("week", comment);
    case TimeGroupingMode::month:
        return kit::localized("month", comment);
    case TimeGroupingMode::year:
        return kit::localized("year", comment);
    }
    return {};
}

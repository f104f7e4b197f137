#include "frameworks/MoviraLegacy/MVDurationToStringFormatter.h"

#include <array>
#include <cmath>
#include <vector>

#include "kit/foundation/Localization.h"

namespace {

enum class Unit { Day, Hour, Minute, Second };

struct UnitInfo {
    Unit unit;
    long long seconds;
};

constexpr std::array kUnits {
    UnitInfo { Unit::Day, 86400 },
    UnitInfo { Unit::Hour, 3600 },
    UnitInfo { Unit::Minute, 60 },
    UnitInfo { Unit::Second, 1 },
};

std::string component(Unit unit, long long count)
{
    switch (unit) {
    case Unit::Day:
        return kit::localizedFormat(kit::localized("%lldd", "Whole days in a short duration, as in \"1d 4h\""), count);
    case Unit::Hour:
        return kit::localizedFormat(kit::localized("%lldh", "Whole hours in a short duration, as in \"2h 30m\""), count);
    case Unit::Minute:
        return kit::localizedFormat(kit::localized("%lldm", "Whole minutes in a short duration, as in \"2h 30m\""), count);
    case Unit::Second:
        return kit::localizedFormat(kit::localized("%llds", "Whole seconds in a short duration, as in \"5m 10s\""), count);
    }
    return {};
}

}

std::string MVDurationToStringFormatter::shortStringForDuration(double seconds, int maxComponents, bool alwaysShowMinutes)
{
    // Whole seconds, and at most about three hundred million years, which still fits.
    constexpr double kLongest = 1e16;
    double clamped = std::isnan(seconds) || seconds < 0 ? 0 : std::min(seconds, kLongest);
    auto remaining = static_cast<long long>(std::floor(clamped));
    std::size_t const lastUnit = alwaysShowMinutes ? 2 : 3;
    std::size_t const allowed = static_cast<std::size_t>(std::max(maxComponents, 1));

    std::size_t first = 0;
    while (first < lastUnit && remaining < kUnits[first].seconds)
        ++first;

    std::vector<std::string> parts;
    for (std::size_t index = first; index <= lastUnit && index < first + allowed; ++index) {
        auto const& info = kUnits[index];
        long long count = remaining / info.seconds;
        remaining %= info.seconds;
        if (count == 0 && !(alwaysShowMinutes && info.unit == Unit::Minute))
            continue;
        parts.push_back(component(info.unit, count));
    }
    if (parts.empty())
        parts.push_back(component(kUnits[lastUnit].unit, 0));

    std::string text;
    for (auto const& part : parts) {
        if (!text.empty())
            text += ' ';
        text += part;
    }
    return text;
}

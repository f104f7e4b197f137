#include "frameworks/MoviraDatabase/DurationFormatter.h"

#include <cmath>
#include <cstdint>

#include <fmt/format.h>

namespace {

struct Parts {
    std::int64_t hours;
    std::int64_t minutes;
    std::int64_t seconds;
};

Parts split(std::int64_t total)
{
    return { total / 3600, total % 3600 / 60, total % 60 };
}

std::string abbreviatedText(Parts parts, bool withSeconds)
{
    std::string text;
    auto add = [&](std::int64_t value, char unit) {
        if (!text.empty())
            text += ' ';
        text += fmt::format("{}{}", value, unit);
    };
    if (parts.hours > 0)
        add(parts.hours, 'h');
    if (withSeconds ? parts.hours > 0 || parts.minutes > 0 : parts.minutes > 0 || parts.hours == 0)
        add(parts.minutes, 'm');
    if (withSeconds)
        add(parts.seconds, 's');
    return text;
}

}

std::array<DurationFormatter, 5> DurationFormatter::allCases()
{
    return { positional, positionalMinutes, abbreviated, largestUnit, abbreviatedWithSeconds };
}

std::optional<DurationFormatter> DurationFormatter::fromCaseIndex(int index)
{
    auto cases = allCases();
    if (index < 0 || index >= static_cast<int>(cases.size()))
        return std::nullopt;
    return cases[static_cast<std::size_t>(index)];
}

std::string DurationFormatter::format(double seconds) const
{
    if (std::isnan(seconds))
        return {};
    // Far beyond any real duration; keeps the arithmetic below in range.
    constexpr double kLimit = 1e15;
    auto total = static_cast<std::int64_t>(std::floor(std::min(std::fabs(seconds), kLimit)));
    std::string sign = seconds < 0 && total > 0 ? "-" : "";
    auto parts = split(total);
    switch (m_style) {
    case Style::positional:
        return sign + fmt::format("{}:{:02}:{:02}", parts.hours, parts.minutes, parts.seconds);
    case Style::positionalMinutes:
        return sign + fmt::format("{}:{:02}", parts.hours, parts.minutes);
    case Style::abbreviated:
        if (parts.hours == 0 && parts.minutes == 0)
            return sign + fmt::format("{}s", parts.seconds);
        return sign + abbreviatedText(parts, false);
    case Style::largestUnit:
        if (parts.hours > 0)
            return sign + fmt::format("{}h", parts.hours);
        if (parts.minutes > 0)
            return sign + fmt::format("{}m", parts.minutes);
        return sign + fmt::format("{}s", parts.seconds);
    case Style::abbreviatedWithSeconds:
        return sign + abbreviatedText(parts, true);
    }
    return {};
}

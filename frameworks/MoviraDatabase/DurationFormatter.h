#pragma once

#include <array>
#include <optional>
#include <string>

// The styles in which durations are shown, as an enumeration with behaviour: callers pick a
// style by name or by its case index and call format(). Seconds are rounded down to whole
// seconds first; a negative duration gets a leading "-"; a duration that is not a number
// gives an empty text.
//
//   index 0 positional:             "1:05:07", "0:00:42"
//   index 1 positionalMinutes:      "1:05", "0:00"
//   index 2 abbreviated:            "1h 5m", "2h", "5m", "42s" (seconds only under a minute)
//   index 3 largestUnit:            "1h", "5m", "42s" (the largest unit alone, rounded down)
//   index 4 abbreviatedWithSeconds: "1h 5m 7s", "45m 12s", "42s"
class DurationFormatter {
public:
    enum class Style : int {
        positional,
        positionalMinutes,
        abbreviated,
        largestUnit,
        abbreviatedWithSeconds,
    };

    static DurationFormatter const positional;
    static DurationFormatter const positionalMinutes;
    static DurationFormatter const abbreviated;
    static DurationFormatter const largestUnit;
    static DurationFormatter const abbreviatedWithSeconds;

    static std::array<DurationFormatter, 5> allCases();
    // The style with this case index, or none.
    static std::optional<DurationFormatter> fromCaseIndex(int index);

    constexpr explicit DurationFormatter(Style style) : m_style(style) { }

    constexpr Style style() const { return m_style; }
    constexpr int caseIndex() const { return static_cast<int>(m_style); }
    std::string format(double seconds) const;

    constexpr bool operator==(DurationFormatter const&) const = default;

private:
    Style m_style;
};

inline constexpr DurationFormatter DurationFormatter::positional { Style::positional };
inline constexpr DurationFormatter DurationFormatter::positionalMinutes { Style::positionalMinutes };
inline constexpr DurationFormatter DurationFormatter::abbreviated { Style::abbreviated };
inline constexpr DurationFormatter DurationFormatter::largestUnit { Style::largestUnit };
inline constexpr DurationFormatter DurationFormatter::abbreviatedWithSeconds { Style::abbreviatedWithSeconds };

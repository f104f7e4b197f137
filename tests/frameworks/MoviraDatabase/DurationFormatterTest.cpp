#include "frameworks/MoviraDatabase/DurationFormatter.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(DurationFormatterTest, EachStyleFormatsDurations)
{
    struct Case {
        double seconds;
        char const* positional;
        char const* positionalMinutes;
        char const* abbreviated;
        char const* largestUnit;
        char const* withSeconds;
    };
    std::vector<Case> cases {
        { 0, "0:00:00", "0:00", "0s", "0s", "0s" },
        { 42.9, "0:00:42", "0:00", "42s", "42s", "42s" },
        { 60, "0:01:00", "0:01", "1m", "1m", "1m 0s" },
        { 2712, "0:45:12", "0:45", "45m", "45m", "45m 12s" },
        { 3600, "1:00:00", "1:00", "1h", "1h", "1h 0m 0s" },
        { 3907, "1:05:07", "1:05", "1h 5m", "1h", "1h 5m 7s" },
        { 7199, "1:59:59", "1:59", "1h 59m", "1h", "1h 59m 59s" },
        { 90000, "25:00:00", "25:00", "25h", "25h", "25h 0m 0s" },
        { -3907, "-1:05:07", "-1:05", "-1h 5m", "-1h", "-1h 5m 7s" },
        { -0.4, "0:00:00", "0:00", "0s", "0s", "0s" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.seconds);
        EXPECT_EQ(DurationFormatter::positional.format(c.seconds), c.positional);
        EXPECT_EQ(DurationFormatter::positionalMinutes.format(c.seconds), c.positionalMinutes);
        EXPECT_EQ(DurationFormatter::abbreviated.format(c.seconds), c.abbreviated);
        EXPECT_EQ(DurationFormatter::largestUnit.format(c.seconds), c.largestUnit);
        EXPECT_EQ(DurationFormatter::abbreviatedWithSeconds.format(c.seconds), c.withSeconds);
    }
    EXPECT_EQ(DurationFormatter::abbreviated.format(std::nan("")), "");
    EXPECT_FALSE(DurationFormatter::abbreviated.format(INFINITY).empty());
}

TEST(DurationFormatterTest, CallersPickAStyleByCaseIndex)
{
    // Call durations use the fifth case; chart axes the third and the largest-unit fourth.
    EXPECT_EQ(DurationFormatter::fromCaseIndex(4), DurationFormatter::abbreviatedWithSeconds);
    EXPECT_EQ(DurationFormatter::fromCaseIndex(3), DurationFormatter::largestUnit);
    EXPECT_EQ(DurationFormatter::fromCaseIndex(2), DurationFormatter::abbreviated);
    EXPECT_EQ(DurationFormatter::fromCaseIndex(5), std::nullopt);
    EXPECT_EQ(DurationFormatter::fromCaseIndex(-1), std::nullopt);
    for (auto const& style : DurationFormatter::allCases())
        EXPECT_EQ(DurationFormatter::fromCaseIndex(style.caseIndex()), style);
}

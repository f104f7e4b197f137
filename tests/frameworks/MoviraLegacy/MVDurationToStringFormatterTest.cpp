#include "frameworks/MoviraLegacy/MVDurationToStringFormatter.h"

#include <limits>

#include <gtest/gtest.h>

namespace {

TEST(MVDurationToStringFormatterTest, ShortStrings)
{
    struct Case {
        double seconds;
        int maxComponents;
        bool alwaysShowMinutes;
        char const* text;
    };
    Case const cases[] = {
        { 0, 2, false, "0s" },
        { 0.9, 2, false, "0s" },
        { 45, 2, false, "45s" },
        { 60, 2, false, "1m" },
        { 90, 2, false, "1m 30s" },
        { 3599.5, 2, false, "59m 59s" },
        { 3600, 2, false, "1h" },
        { 3661, 2, false, "1h 1m" },
        { 3661, 3, false, "1h 1m 1s" },
        { 3605, 3, false, "1h 5s" },
        { 3605, 2, false, "1h" },
        { 7199, 1, false, "1h" },
        { 86400 + 4 * 3600 + 59, 2, false, "1d 4h" },
        { 86400 + 59, 2, false, "1d" },
        { 5 * 86400, 4, false, "5d" },
        { 90, 0, false, "1m" },
        { -30, 2, false, "0s" },
        { std::numeric_limits<double>::quiet_NaN(), 2, false, "0s" },
        // Minutes forced: no seconds, and a zero minute shown when within the components.
        { 0, 2, true, "0m" },
        { 45, 2, true, "0m" },
        { 90, 2, true, "1m" },
        { 7200, 2, true, "2h 0m" },
        { 7200, 1, true, "2h" },
        { 86400 + 7200, 2, true, "1d 2h" },
        { 86400 + 7200, 3, true, "1d 2h 0m" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.seconds << " s, " << c.maxComponents << " components, minutes "
                                        << c.alwaysShowMinutes);
        EXPECT_EQ(MVDurationToStringFormatter::shortStringForDuration(c.seconds, c.maxComponents, c.alwaysShowMinutes),
            c.text);
    }
}

}

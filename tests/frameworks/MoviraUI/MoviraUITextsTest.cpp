#include "frameworks/MoviraUI/MoviraUITexts.h"

#include <gtest/gtest.h>

#include "kit/foundation/Localization.h"

TEST(MoviraUITexts, TheMediumDateFollowsTheLocaleAndShowsNoTime)
{
    struct Case {
        char const* locale;
        char const* text;
    };
    Case const cases[] = { { "en_US", "Dec 26, 2026" }, { "de_DE", "26.12.2026" } };
    auto date = kit::Date(1798291200); // 2026-12-26 13:20 UTC
    for (auto const& c : cases) {
        SCOPED_TRACE(c.locale);
        kit::Localization::setCurrentLocaleForTesting(c.locale);
        auto formatter = mediumDate();
        formatter.setTimeZone("UTC");
        EXPECT_EQ(formatter.string(date), c.text);
    }
    kit::Localization::resetForTesting();
}

#include "frameworks/MoviraUI/Appearance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "frameworks/MoviraUI/ColorExtensions.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"

namespace {

TEST(AppearanceTest, EveryColourHasALightAndADarkVariantThatTheViewsAppearancePicks)
{
    std::pair<char const*, std::function<kit::Color()>> const colours[] = {
        { "brightTextChangingOnSelection", &Appearance::colors::brightTextChangingOnSelection },
        { "unassignedProject", &Appearance::colors::unassignedProject },
        { "otherInChart", &Appearance::colors::otherInChart },
        { "chartLabel", &Appearance::colors::chartLabel },
        { "chartNoData", &Appearance::colors::chartNoData },
        { "mutedGrid", &Appearance::colors::mutedGrid },
        { "link", &Appearance::colors::link },
        { "label", &Appearance::colors::label },
        { "shareableImageTitle", &Appearance::colors::shareableImageTitle },
    };
    for (auto const& [name, colour] : colours) {
        SCOPED_TRACE(name);
        auto color = colour();
        EXPECT_TRUE(color.isDynamic());
        EXPECT_NE(color.resolved(kit::Appearance::aqua()), color.resolved(kit::Appearance::darkAqua()));
        EXPECT_EQ(color.resolved(kit::Appearance::vibrantDark()), color.resolved(kit::Appearance::darkAqua()));
    }
    // The label is the system's, so that our texts and the system's agree.
    EXPECT_EQ(Appearance::colors::label().resolved(kit::Appearance::darkAqua()), kit::Color::labelColor().resolved(kit::Appearance::darkAqua()));
}

TEST(AppearanceTest, AProjectColourIsItsStoredHexOrTheUnassignedColour)
{
    auto light = kit::Appearance::aqua();
    EXPECT_EQ(Appearance::colors::forColorable("#FF8800").resolved(light), (kit::Color::Components { 1, 136.0 / 255, 0, 1 }));
    for (auto bad : { "", "FF8800", "#GG0000", "#FF88" })
        EXPECT_EQ(Appearance::colors::forColorable(bad).resolved(light), Appearance::colors::unassignedProject().resolved(light)) << bad;
}

}

namespace {

TEST(AppearanceTest, TheExampleHuesOfEachSchemeAreDistinctAndOutOfRangeGivesNone)
{
    using Scheme = TopLevelProjectColorScheme;
    for (int raw = 0; raw < kTopLevelProjectColorSchemeCount; ++raw) {
        SCOPED_TRACE(raw);
        auto scheme = static_cast<Scheme>(raw);
        std::vector<std::string> seen;
        for (int hue = 0; hue <= 247; hue += 19) {
            auto color = Appearance::colors::forColorable(hue, scheme);
            ASSERT_TRUE(color) << hue;
            seen.push_back(hexString(*color));
        }
        std::ranges::sort(seen);
        EXPECT_EQ(std::ranges::unique(seen).begin(), seen.end()) << "fourteen different colours";
        EXPECT_FALSE(Appearance::colors::forColorable(-1, scheme));
        EXPECT_FALSE(Appearance::colors::forColorable(256, scheme));
        EXPECT_TRUE(Appearance::colors::forColorable(255, scheme));
    }
    EXPECT_NE(Appearance::colors::forColorable(76, static_cast<Scheme>(0)), Appearance::colors::forColorable(76, static_cast<Scheme>(1)));
    EXPECT_FALSE(Appearance::colors::forColorable(76, static_cast<Scheme>(kTopLevelProjectColorSchemeCount)));
    EXPECT_FALSE(Appearance::colors::forColorable(76, static_cast<Scheme>(-1)));
}

}

#include "kit/ui/Appearance.h"

#include <gtest/gtest.h>

namespace {

using kit::Appearance;

TEST(AppearanceTest, TheBestMatchPrefersTheSameNameThenTheSameLightness)
{
    std::vector<std::string> const lightAndDark { Appearance::kAquaName, Appearance::kDarkAquaName };
    EXPECT_EQ(Appearance::darkAqua().bestMatch(lightAndDark), Appearance::kDarkAquaName);
    EXPECT_EQ(Appearance::vibrantDark().bestMatch(lightAndDark), Appearance::kDarkAquaName);
    EXPECT_EQ(Appearance::vibrantLight().bestMatch(lightAndDark), Appearance::kAquaName);
    EXPECT_EQ(Appearance::aqua().bestMatch({ Appearance::kDarkAquaName }), std::nullopt);
    EXPECT_EQ(Appearance::named("NSAppearanceNameDarkAqua"), Appearance::darkAqua());
    EXPECT_EQ(Appearance::named("Solarized"), std::nullopt);
}

}

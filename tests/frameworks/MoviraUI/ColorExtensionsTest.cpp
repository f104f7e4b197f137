#include "frameworks/MoviraUI/ColorExtensions.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "kit/foundation/UserDefaults.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

namespace {

double brightnessOf(kit::Color const& color)
{
    return hsbComponents(color.components()).brightness;
}

}

TEST(ColorExtensions, AHueOrASchemeOutOfRangeGivesNoColour)
{
    struct Case {
        long long hue;
        long long scheme;
        bool gives;
    };
    Case const cases[] = { { 0, 0, true }, { 247, 0, true }, { 255, 2, true }, { 256, 0, false }, { -1, 0, false },
        { 19, 3, false }, { 19, -1, false } };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hue << " in " << c.scheme);
        EXPECT_EQ(projectColor(c.hue, c.scheme).has_value(), c.gives);
    }
    auto red = projectColor(0, 0)->components();
    EXPECT_GT(red.red, red.green);
    EXPECT_DOUBLE_EQ(red.green, red.blue) << "hue 0 is a red";
    EXPECT_NE(projectColor(19, 0), projectColor(19, 1)) << "schemes differ";
}

TEST(ColorExtensions, ShadesKeepTheHueAndADynamicColourStaysDynamic)
{
    auto base = kit::Color::rgb(0.2, 0.6, 1.0);
    auto darker = darkened(base, 0.9);
    EXPECT_NEAR(brightnessOf(darker), 0.9, 1e-9);
    EXPECT_NEAR(hsbComponents(darker.components()).hue, hsbComponents(base.components()).hue, 1e-9);
    EXPECT_NEAR(hsbComponents(desaturated(base, 0.8).components()).saturation, 0.8 * 0.8, 1e-9);

    auto label = darkened(kit::Color::labelColor(), 0.5);
    EXPECT_TRUE(label.isDynamic());
    EXPECT_NEAR(hsbComponents(label.resolved(kit::Appearance::darkAqua())).brightness, 0.5, 1e-9);

    double step = 19.5 / 255;
    auto range = makeRangeOfSimilarColors(base, step);
    ASSERT_EQ(range.size(), 10u); // brightness 1.0 down to 0.312 in steps of 0.0765
    EXPECT_EQ(range.front(), base);
    for (std::size_t i = 1; i < range.size(); ++i)
        EXPECT_NEAR(brightnessOf(range[i - 1]) - brightnessOf(range[i]), step, 1e-9);
    EXPECT_GE(brightnessOf(range.back()), kMinimumSimilarColorBrightness);
    EXPECT_EQ(makeRangeOfSimilarColors(base, 0).size(), 1u);
}

TEST(ColorExtensions, AnApplicationsColourIsStableAndNeedsSomethingToNameIt)
{
    Application safari { .id = 1, .bundleIdentifier = "com.apple.Safari", .executable = std::nullopt, .title = "Safari" };
    Application sameBundle { .id = 2, .bundleIdentifier = "com.apple.Safari", .executable = std::nullopt, .title = "Other" };
    EXPECT_TRUE(displayColor(safari));
    EXPECT_EQ(displayColor(safari), displayColor(sameBundle));
    EXPECT_FALSE(displayColor(Application { .id = 3 }));
}

class NextProjectColorTest : public databasetest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kit::UserDefaults::resetForTesting(); // the schemes of this test's home only
    }

    std::shared_ptr<MainAppPreferences> preferences = MainAppPreferences::sharedInstance();
};

TEST_F(NextProjectColorTest, TopLevelProjectsWalkTheHuesAndChildrenFollowTheChildScheme)
{
    EXPECT_EQ(getNextProjectColor(*preferences, *db, std::nullopt), hexString(*projectColor(0, 0)));
    auto parentColor = hexString(*projectColor(0, 0));
    auto parent = insertProject({ .title = "Client", .color = parentColor });
    EXPECT_EQ(getNextProjectColor(*preferences, *db, std::nullopt), hexString(*projectColor(19, 0)));
    setTopLevelProjectColorScheme(*preferences, TopLevelProjectColorScheme::pastel);
    EXPECT_EQ(getNextProjectColor(*preferences, *db, std::nullopt), hexString(*projectColor(19, 1)));
    setTopLevelProjectColorScheme(*preferences, TopLevelProjectColorScheme::vibrant);

    auto shades = makeRangeOfSimilarColors(*kit::Color::fromHex(parentColor), 19.5 / 255);
    EXPECT_EQ(getNextProjectColor(*preferences, *db, parent), hexString(shades[1]));
    insertProject({ .title = "Website", .parentID = parent });
    EXPECT_EQ(getNextProjectColor(*preferences, *db, parent), hexString(shades[2])) << "one shade further per sibling";

    setChildProjectColorScheme(*preferences, ChildProjectColorScheme::sameAsParent);
    EXPECT_EQ(getNextProjectColor(*preferences, *db, parent), parentColor);
    setChildProjectColorScheme(*preferences, ChildProjectColorScheme::independent);
    EXPECT_EQ(getNextProjectColor(*preferences, *db, parent), hexString(*projectColor(19, 0)));

    setChildProjectColorScheme(*preferences, ChildProjectColorScheme::sameAsParent);
    auto colourless = insertProject({ .title = "Plain" });
    EXPECT_EQ(getNextProjectColor(*preferences, *db, colourless), hexString(*projectColor(0, 0)))
        << "a parent without a colour: a hue of its own";
}

#include "frameworks/MoviraUI/ProjectWrapperIcon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "frameworks/MoviraUI/Appearance.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

class ProjectWrapperIconTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

kit::Image::Pixel opaque(kit::Color::Components c)
{
    auto byte = [](double v) { return static_cast<std::uint8_t>(std::lround(v * 255)); };
    return { byte(c.red), byte(c.green), byte(c.blue), 255 };
}

}

TEST_F(ProjectWrapperIconTest, AProjectShowsADotOfItsColourAndNoProjectShowsNothing)
{
    struct Case {
        char const* name;
        std::optional<std::string> color;
        kit::Color::Components expected;
    };
    auto unassigned = Appearance::colors::unassignedProject().components();
    Case const cases[] = {
        { "coloured", "#00FF00", { 0, 1, 0, 1 } },
        { "no colour", std::nullopt, unassigned },
        { "unreadable colour", "green", unassigned },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ProjectWrapper wrapper { .backingEntity = Project { .id = 7, .title = "Website", .color = c.color }, .joinedTitleChain = "Website" };
        auto image = icon(wrapper);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->size(), (kit::Size { kProjectIconDotSize, kProjectIconDotSize }));
        ASSERT_TRUE(image->hasPixels());
        auto middle = image->pixelWidth() / 2;
        EXPECT_EQ(image->pixelAt(middle, middle), opaque(c.expected));
    }
    EXPECT_FALSE(icon(ProjectWrapper { .joinedTitleChain = "No Project" }));
}

#include "kit/ui/Color.h"

#include <gtest/gtest.h>

namespace {

using kit::Appearance;

TEST(ColorTest, DynamicColoursResolvePerAppearance)
{
    auto label = kit::Color::labelColor();
    EXPECT_EQ(label.resolved(Appearance::aqua()).red, 0);
    EXPECT_EQ(label.resolved(Appearance::darkAqua()).red, 1);
    EXPECT_EQ(label.description(), "labelColor");
    auto fixed = kit::Color::fromHex("#FF8000");
    ASSERT_TRUE(fixed.has_value());
    EXPECT_EQ(fixed->resolved(Appearance::darkAqua()), fixed->resolved(Appearance::aqua()));
    EXPECT_EQ(fixed->withAlphaComponent(0.5).description(), "#FF800080");
    EXPECT_FALSE(kit::Color::fromHex("FF8000").has_value());
    EXPECT_FALSE(kit::Color::fromHex("#GG8000").has_value());
}

}

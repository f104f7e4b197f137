#include "kit/ui/AttributedString.h"

#include <gtest/gtest.h>

namespace {

using kit::AttributedString;
using kit::Range;
using kit::TextAttributes;

TEST(AttributedStringTest, ModifyingARangeSplitsRunsAndMergesAlikeNeighbours)
{
    AttributedString string("Read the documentation here.");
    auto range = string.rangeOf("documentation");
    ASSERT_EQ(range, (Range { 9, 13 }));
    string.modifyAttributes(*range, [](TextAttributes& attributes) {
        attributes.link = "https://example.com/help/exclusions?utm_source=app";
        attributes.underlineColor = kit::Color::clear();
    });
    ASSERT_EQ(string.runs().size(), 3u);
    EXPECT_EQ(string.textOf(string.runs()[1]), "documentation");
    EXPECT_EQ(string.links(), (std::vector<AttributedString::Link> { { { 9, 13 }, "https://example.com/help/exclusions?utm_source=app" } }));
    EXPECT_FALSE(string.attributesAt(8)->link);
    EXPECT_TRUE(string.attributesAt(9)->link);
    EXPECT_EQ(string.attributesAt(string.length()), std::nullopt);

    // A colour over the whole string keeps the link where it was.
    string.modifyAttributesOfWholeString([](TextAttributes& attributes) { attributes.foregroundColor = kit::Color::labelColor(); });
    EXPECT_EQ(string.runs().size(), 3u);
    EXPECT_EQ(string.links().size(), 1u);
    string.modifyAttributesOfWholeString([](TextAttributes& attributes) {
        attributes.link.reset();
        attributes.underlineColor.reset();
    });
    EXPECT_EQ(string.runs().size(), 1u) << "alike runs merge again";
}

TEST(AttributedStringTest, RangesOutsideTheTextAreCut)
{
    AttributedString string("abc");
    string.modifyAttributes({ 2, 100 }, [](TextAttributes& attributes) { attributes.italic = true; });
    string.modifyAttributes({ -5, 3 }, [](TextAttributes& attributes) { attributes.underlineStyle = kit::UnderlineStyle::Single; });
    string.modifyAttributes({ 10, 1 }, [](TextAttributes& attributes) { attributes.baselineOffset = 3; });
    ASSERT_EQ(string.runs().size(), 2u);
    EXPECT_EQ(string.runs()[0].range, (Range { 0, 2 }));
    EXPECT_EQ(string.runs()[0].attributes.underlineStyle, kit::UnderlineStyle::None);
    EXPECT_TRUE(string.runs()[1].attributes.italic);
    EXPECT_EQ(string.rangeOf("zz"), std::nullopt);
    EXPECT_EQ(string.rangeOf(""), std::nullopt);
}

}

#include "kit/ui/TextLayout.h"

#include <gtest/gtest.h>

#include "kit/ui/Font.h"

namespace {

using kit::LineBreakMode;

TEST(TextLayoutTest, TextThatDoesNotFitLosesItsHeadMiddleOrTail)
{
    auto font = kit::Font::systemFont(10);
    double chars = font.characterAdvance();
    struct Case {
        char const* name;
        char const* text;
        double widthInCharacters;
        LineBreakMode mode;
        char const* shown;
    };
    Case const cases[] = {
        { "fits", "Slack", 5, LineBreakMode::ByTruncatingMiddle, "Slack" },
        { "middle, even", "abcdefghij", 7, LineBreakMode::ByTruncatingMiddle, "abc…hij" },
        { "middle, odd", "abcdefghij", 6, LineBreakMode::ByTruncatingMiddle, "abc…ij" },
        { "tail", "abcdefghij", 6, LineBreakMode::ByTruncatingTail, "abcde…" },
        { "head", "abcdefghij", 6, LineBreakMode::ByTruncatingHead, "…fghij" },
        { "clipping", "abcdefghij", 6, LineBreakMode::ByClipping, "abcdef" },
        { "no room", "abcdefghij", 0.5, LineBreakMode::ByTruncatingMiddle, "" },
        { "characters, not bytes", "Zoom · Übung für alle", 9, LineBreakMode::ByTruncatingMiddle, "Zoom…alle" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::truncatedText(c.text, font, c.widthInCharacters * chars, c.mode), c.shown);
    }
}

TEST(TextLayoutTest, CodePointsAreCountedNotBytes)
{
    EXPECT_EQ(kit::codePointCount("Don’t Ask Again"), 15u);
    EXPECT_EQ(kit::codePoints("a…b"), (std::vector<std::string> { "a", "…", "b" }));
}

}

#include "kit/ui/TextLayout.h"

#include <gtest/gtest.h>

#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Font.h"

namespace {

using kit::LineBreakMode;

TEST(TextLayoutTest, TextThatDoesNotFitLosesItsHeadMiddleOrTail)
{
    // Widths counted in characters of the fixed metrics.
    kit::testing::UIEnvironment ui { kit::TextMeasurement::FixedMetrics };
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

namespace {

TEST(TextLayoutTest, MeasuredByPangoATruncatedTextEndsInAnEllipsisAndKeepsAllThatFits)
{
    kit::testing::UIEnvironment ui;
    auto font = kit::Font::systemFont(13);
    std::string const title = "Weekly planning with the whole design team";
    struct Case {
        LineBreakMode mode;
        bool ellipsisFirst;
    };
    for (auto c : { Case { LineBreakMode::ByTruncatingTail, false }, Case { LineBreakMode::ByTruncatingHead, true } }) {
        for (double width : { 40.0, 97.5, 180.0 }) {
            SCOPED_TRACE(width);
            std::string shown = kit::truncatedText(title, font, width, c.mode);
            EXPECT_LE(font.widthOf(shown), width);
            ASSERT_GT(shown.size(), 3u);
            std::string ellipsis = "…";
            if (c.ellipsisFirst) {
                EXPECT_EQ(shown.substr(0, 3), ellipsis);
                // One more character of the title would not fit.
                std::string kept = shown.substr(3);
                std::string more = title.substr(title.size() - kept.size() - 1);
                EXPECT_GT(font.widthOf(ellipsis + more), width);
            } else {
                EXPECT_EQ(shown.substr(shown.size() - 3), ellipsis);
                std::string kept = shown.substr(0, shown.size() - 3);
                EXPECT_GT(font.widthOf(title.substr(0, kept.size() + 1) + ellipsis), width);
            }
        }
    }
    // Narrow letters leave room for more of them than wide ones.
    EXPECT_GT(kit::truncatedText("iiiiiiiiiiiiiiiiiiii", font, 40, LineBreakMode::ByTruncatingTail).size(),
        kit::truncatedText("WWWWWWWWWWWWWWWWWWWW", font, 40, LineBreakMode::ByTruncatingTail).size());
}

}

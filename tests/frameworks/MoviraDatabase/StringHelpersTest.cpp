#include "frameworks/MoviraDatabase/StringHelpers.h"

#include <gtest/gtest.h>

namespace {

std::optional<kit::Regex> const kAbsent;

}

TEST(StringHelpersTest, AnAbsentExpressionMatchesNothingAndReplacesNothing)
{
    for (std::string text : { "", "Call | design | 12:05", ".*" }) {
        SCOPED_TRACE(text);
        EXPECT_EQ(firstMatch(text, kAbsent), std::nullopt);
        EXPECT_FALSE(matches(text, kAbsent));
        EXPECT_FALSE(matches(text, kAbsent, { .anchored = true }));
        EXPECT_EQ(replacing(text, kAbsent, {}, "X"), text);
    }
    // A pattern that failed to compile gives an absent expression, not a stop.
    auto broken = kit::Regex::compile("(unclosed").toOptional();
    EXPECT_FALSE(broken.has_value());
    EXPECT_FALSE(matches("(unclosed", broken));
}

TEST(StringHelpersTest, FirstMatchGivesTheCaptureGroupsOfAPresentExpression)
{
    std::optional<kit::Regex> const slack = kit::Regex::mustCompile(R"(^Call \| (.+) \| \d+:\d\d$)");
    auto match = firstMatch("Call | design | 12:05", slack);
    ASSERT_TRUE(match.has_value());
    ASSERT_EQ(match->numberOfRanges(), 2u);
    EXPECT_EQ(match->groupText(1), "design");
    EXPECT_EQ(firstMatch("Call | design | 12:5", slack), std::nullopt);
    EXPECT_TRUE(matches("0:42", kit::Regex::mustCompile(R"(\d+:\d\d)")));
    EXPECT_FALSE(matches("Anna", kit::Regex::mustCompile(R"(\d+:\d\d)")));
}

TEST(StringHelpersTest, AnchoredMatchesCountOnlyAtTheStart)
{
    auto digits = kit::Regex::mustCompile("[0-9]+");
    struct Case {
        char const* text;
        bool anchoredMatch;
        char const* anchoredReplacement;
    };
    std::vector<Case> cases {
        { "12ab34", true, "#ab34" },
        { "ab12", false, "ab12" },
        { "", false, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(matches(c.text, digits, { .anchored = true }), c.anchoredMatch);
        EXPECT_EQ(replacing(c.text, digits, { .anchored = true }, "#"), c.anchoredReplacement);
    }
    EXPECT_EQ(replacing("12ab34", digits, {}, "#"), "#ab#");
    // Matches that follow one another from the start are all replaced.
    EXPECT_EQ(replacing("aaab", kit::Regex::mustCompile("a"), { .anchored = true }, "<$0>"), "<a><a><a>b");
}

TEST(StringHelpersTest, ReplacingFillsTheTemplate)
{
    std::optional<kit::Regex> const prefix = kit::Regex::mustCompile(R"(^Adobe After Effects \d+ - )");
    EXPECT_EQ(replacing("Adobe After Effects 2024 - /Users/a/Project.aep", prefix, {}, ""), "/Users/a/Project.aep");
    EXPECT_EQ(replacing("Anna Berg", kit::Regex::mustCompile(R"((\w+) (\w+))"), {}, "$2, $1"), "Berg, Anna");
}

TEST(StringHelpersTest, PrefixesAndSuffixesAreRemovedOnlyWhenPresent)
{
    struct Case {
        char const* text;
        char const* affix;
        char const* withoutPrefix;
        char const* withoutSuffix;
    };
    std::vector<Case> cases {
        { "/myroom", "/", "myroom", "/myroom" },
        { "myroom/", "/", "myroom/", "myroom" },
        { "//x//", "/", "/x//", "//x/" },
        { "abc", "", "abc", "abc" },
        { "ab", "abc", "ab", "ab" },
        { "abc", "abc", "", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / " + c.affix);
        EXPECT_EQ(removingPrefixIfPresent(c.text, c.affix), c.withoutPrefix);
        EXPECT_EQ(removingSuffixIfPresent(c.text, c.affix), c.withoutSuffix);
    }
}

TEST(StringHelpersTest, ComponentsSeparatedByKeepsEmptyPieces)
{
    struct Case {
        char const* text;
        char const* separator;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        { "Acme - design - Slack", " - ", { "Acme", "design", "Slack" } },
        { " - a - ", " - ", { "", "a", "" } },
        { "no separator", " - ", { "no separator" } },
        { "", " - ", { "" } },
        { "a|b", "", { "a|b" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(componentsSeparatedBy(c.text, c.separator), c.expected);
    }
}

TEST(StringHelpersTest, RemovingOccurrences)
{
    EXPECT_EQ(removingOccurrences("Zoom (Renderer) Helper (Renderer)", " (Renderer)"), "Zoom Helper");
    EXPECT_EQ(removingOccurrences("aaa", "aa"), "a");
    EXPECT_EQ(removingOccurrences("unchanged", ""), "unchanged");
}

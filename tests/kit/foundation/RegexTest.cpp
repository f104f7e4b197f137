#include "kit/foundation/Regex.h"

#include <gtest/gtest.h>

#include <thread>

using kit::Regex;

namespace {

Regex compiled(std::string_view pattern, Regex::Options options = {})
{
    auto regex = Regex::compile(pattern, options);
    EXPECT_TRUE(regex.ok()) << (regex.ok() ? "" : regex.error().message);
    return std::move(regex).value();
}

// Every group of a match, to compare two matches whole.
std::optional<std::vector<std::optional<Regex::Match::Group>>> groupsOf(std::optional<Regex::Match> const& match)
{
    if (!match)
        return std::nullopt;
    return match->groups;
}

}

TEST(RegexTest, MatchesWithUnicodeSemantics)
{
    struct Case {
        char const* name;
        char const* pattern;
        Regex::Options options;
        char const* text;
        bool matches;
    };
    Case const cases[] = {
        { "case-insensitive umlaut", "ärger", { .caseInsensitive = true }, "ÄRGER", true },
        { "case-insensitive greek final sigma", "ΟΔΟΣ", { .caseInsensitive = true }, "οδος", true },
        { "case-insensitive cyrillic", "привет", { .caseInsensitive = true }, "ПРИВЕТ", true },
        { "case-sensitive by default", "ärger", {}, "ÄRGER", false },
        { "word boundary after a non-ASCII letter", "\\bcafé\\b", {}, "un café noir", true },
        { "no word boundary inside a non-ASCII word", "\\bcaf\\b", {}, "un café noir", false },
        { "word character is any letter", "^\\w+$", {}, "Ärgerlich日本", true },
        { "decimal digit of another script", "^\\d$", {}, "٣", true },
        { "dot is one code point", "^.$", {}, "😀", true },
        { "space class holds a no-break space", "a\\sb", {}, "a\u00A0b", true },
        { "dash class with en and em dash", "\\s?[-–—]\\s?Edited$", {}, "Plan — Edited", true },
        { "dot stops at a line end", "a.b", {}, "a\nb", false },
        { "dot matches line separators", "a.b", { .dotMatchesLineSeparators = true }, "a\nb", true },
        { "anchors at the text only", "^b$", {}, "a\nb\nc", false },
        { "anchors match lines", "^b$", { .anchorsMatchLines = true }, "a\nb\nc", true },
        { "literal pattern", "a.b(", { .ignoreMetacharacters = true }, "xa.b(y", true },
        { "literal pattern is not a pattern", "a.b", { .ignoreMetacharacters = true }, "axb", false },
        { "comments and whitespace", "a b # letters", { .allowCommentsAndWhitespace = true }, "ab", true },
        { "whitespace counts without the option", "a b", {}, "ab", false },
        { "capitals are not matched case-sensitively", "(/.+(\\.prproj|\\.aep))", {}, "/x/Film.PRPROJ", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto regex = compiled(c.pattern, c.options);
        EXPECT_EQ(regex.isMatch(c.text), c.matches);
        EXPECT_EQ(regex.firstMatch(c.text).has_value(), c.matches);
    }
}

TEST(RegexTest, FirstMatchGivesGroupsWithUtf8Ranges)
{
    auto regex = compiled("^(.+) \\((.+)\\)$");
    EXPECT_EQ(regex.numberOfCaptureGroups(), 2u);

    auto match = regex.firstMatch("Bericht (Köln) (Büro)");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->numberOfRanges(), 3u);
    EXPECT_EQ(match->text(), "Bericht (Köln) (Büro)");
    // Group 1 is greedy, so only the last parentheses become group 2.
    EXPECT_EQ(match->groupText(1), "Bericht (Köln)");
    EXPECT_EQ(match->groupText(2), "Büro");
    // "Bericht (Köln) (" is 17 bytes: ö takes two.
    EXPECT_EQ(match->groupRange(2), (kit::Range { 17, 5 }));
    EXPECT_EQ(match->range(), (kit::Range { 0, 23 }));
    EXPECT_FALSE(match->groupText(3));
}

TEST(RegexTest, AbsentGroupIsNone)
{
    auto regex = compiled("(a)|(b)");
    auto match = regex.firstMatch("xb");
    ASSERT_TRUE(match);
    EXPECT_EQ(match->numberOfRanges(), 3u);
    EXPECT_FALSE(match->hasGroup(1));
    EXPECT_FALSE(match->groupRange(1));
    EXPECT_EQ(match->groupText(2), "b");
    EXPECT_EQ(match->groupRange(2), (kit::Range { 1, 1 }));
}

TEST(RegexTest, FirstMatchFromAnOffsetStillSeesTheTextBefore)
{
    auto regex = compiled("\\bé\\w");
    std::string text = "éa xéb éc";
    auto first = regex.firstMatch(text);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->range().location, 0);

    // From offset 2 the "éb" inside "xéb" has no word boundary before it.
    auto next = regex.firstMatch(text, 2);
    ASSERT_TRUE(next);
    EXPECT_EQ(next->text(), "éc");
    EXPECT_EQ(next->range().location, 9);

    // Offset 1 lies inside the first "é": the search starts after it.
    auto fromInside = regex.firstMatch(text, 1);
    ASSERT_TRUE(fromInside);
    EXPECT_EQ(fromInside->range().location, 9);
    EXPECT_FALSE(regex.firstMatch(text, 10));
    EXPECT_FALSE(regex.firstMatch(text, text.size() + 1));
}

TEST(RegexTest, MatchesFindsEveryMatchIncludingEmptyOnes)
{
    auto digits = compiled("\\d+");
    auto all = digits.matches("a1 b22 c333");
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].text(), "1");
    EXPECT_EQ(all[1].text(), "22");
    EXPECT_EQ(all[2].text(), "333");
    EXPECT_EQ(all[2].range(), (kit::Range { 8, 3 }));

    // An expression that can match empty text matches between all characters and ends.
    EXPECT_EQ(compiled("x*").matches("ab").size(), 3u);
    EXPECT_TRUE(compiled("x*").isMatch(""));
    EXPECT_TRUE(digits.matches("").empty());
}

TEST(RegexTest, ReplacingMatchesFillsTheTemplate)
{
    struct Case {
        char const* name;
        char const* pattern;
        char const* text;
        char const* replacementTemplate;
        char const* expected;
    };
    Case const cases[] = {
        { "group 1 over an anchored title", "^(.+) \\(\\d+ .+\\)$", "Inbox (12 messages)", "$1", "Inbox" },
        { "title that does not match stays", "^(.+) \\(\\d+ .+\\)$", "Inbox", "$1", "Inbox" },
        { "every match, empty template", "\\*$", "Plan.txt*", "", "Plan.txt" },
        { "whole match", "\\d+", "a1b22", "<$0>", "a<1>b<22>" },
        { "groups swapped", "(\\w+)-(\\w+)", "köln-bonn", "$2-$1", "bonn-köln" },
        { "escaped dollar and backslash", "x", "axb", "\\$1\\\\", "a$1\\b" },
        { "dollar without digit is literal", "x", "x", "$ and $a", "$ and $a" },
        { "longest group number that exists", "(a)", "a", "$10", "a0" },
        { "group number beyond the groups gives nothing", "(a)", "a", "[$2]", "[]" },
        { "absent group gives nothing", "(a)|(b)", "b", "[$1|$2]", "[|b]" },
        { "prefix removed", "^Adobe After Effects \\d+ - ", "Adobe After Effects 2024 - /p/x.aep", "",
            "/p/x.aep" },
        { "edited suffix with an em dash", "\\s?[-–—]\\s?Edited$", "Plan — Edited", "", "Plan" },
        { "empty matches everywhere", "x*", "ab", "-", "-a-b-" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(compiled(c.pattern).replacingMatches(c.text, c.replacementTemplate), c.expected);
    }
}

TEST(RegexTest, BadPatternIsAnError)
{
    for (auto pattern : { "(", "[a-", "*a", "a{2,1}", "\\", "(?<name", "\\p{NoSuchProperty}" }) {
        SCOPED_TRACE(pattern);
        auto regex = Regex::compile(pattern);
        ASSERT_FALSE(regex.ok());
        EXPECT_NE(regex.error().message.find(pattern), std::string::npos) << regex.error().message;
        EXPECT_NE(regex.error().code, 0);
    }
    // The same text is fine as a literal.
    EXPECT_TRUE(Regex::compile("(", { .ignoreMetacharacters = true }).ok());
}

TEST(RegexTest, MustCompileStopsOnABadPattern)
{
    EXPECT_EQ(Regex::mustCompile("a+").pattern(), "a+");
    EXPECT_DEATH(Regex::mustCompile("(unclosed"), "Invalid regular expression");
}

TEST(RegexTest, InvalidUtf8TextDoesNotBreakMatching)
{
    auto regex = compiled("b(c)");
    std::string text = "a\xff\xfe" "bc";
    auto match = regex.firstMatch(text);
    ASSERT_TRUE(match);
    EXPECT_EQ(match->range(), (kit::Range { 3, 2 }));
    EXPECT_EQ(match->groupText(1), "c");
    EXPECT_EQ(regex.replacingMatches(text, "$1"), "a\xff\xfe" "c");

    // Whether it matches is read from a UTF-16 copy, ranges from the UTF-8 text itself: both see
    // each ill-formed byte as one replacement character.
    for (auto const* pattern : { "^a\\x{FFFD}{2}bc$", "^a.bc$", "^a..bc$", "^a.{3}bc$" }) {
        SCOPED_TRACE(pattern);
        auto other = compiled(pattern);
        EXPECT_EQ(other.isMatch(text), other.firstMatch(text).has_value());
    }
    EXPECT_TRUE(compiled("^a..bc$").isMatch(text));
}

TEST(RegexTest, AReusedMatcherAnswersAsAFreshOne)
{
    // One pattern searched in turn by every kind of search, each answer compared with that of
    // a pattern compiled for the search alone; a long text in between is searched by a matcher
    // that is not kept.
    auto const* pattern = "(\\w+)@(\\w+)";
    auto reused = compiled(pattern);
    std::string const longText = std::string(5000, ' ') + "bo@b";
    std::vector<std::string> const texts { "mail anna@example now", "nothing here", "", longText, "a@b c@d", "ünï@cödé" };
    for (int round = 0; round < 2; ++round) {
        for (auto const& text : texts) {
            SCOPED_TRACE(text.substr(0, 30));
            EXPECT_EQ(reused.isMatch(text), compiled(pattern).isMatch(text));
            EXPECT_EQ(groupsOf(reused.firstMatch(text, 2)), groupsOf(compiled(pattern).firstMatch(text, 2)));
            EXPECT_EQ(reused.matches(text).size(), compiled(pattern).matches(text).size());
            EXPECT_EQ(reused.replacingMatches(text, "$2"), compiled(pattern).replacingMatches(text, "$2"));
        }
    }
}

TEST(RegexTest, KeptMatchersServeTwoThreadsAtOnce)
{
    // Each thread asks in turn about a text that matches and one that does not, so that a
    // matcher shared between them would give one thread the other's answer.
    auto regex = compiled("\\A(?:.*#3[0-9]{2})\\z", { .caseInsensitive = true });
    std::vector<int> wrong(2, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < 2; ++t) {
        threads.emplace_back([&regex, &wrong, t] {
            std::string const matching = "Acme Report – Budget #3" + std::to_string(10 + t);
            std::string const other = "Globex Notes – Plan #4" + std::to_string(10 + t);
            for (int i = 0; i < 2000; ++i) {
                if (!regex.isMatch(matching) || regex.isMatch(other))
                    ++wrong[static_cast<std::size_t>(t)];
                auto match = regex.firstMatch(matching);
                if (!match || match->text() != matching)
                    ++wrong[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, (std::vector<int> { 0, 0 }));
}

TEST(RegexTest, CopiesShareOnePatternAcrossThreads)
{
    auto regex = compiled("(\\w+)@(\\w+)");
    std::vector<std::thread> threads;
    std::vector<int> found(8, 0);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([copy = regex, &found, t] {
            for (int i = 0; i < 200; ++i) {
                auto match = copy.firstMatch("mail anna@example now");
                if (match && match->groupText(2) == "example")
                    ++found[static_cast<std::size_t>(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : found)
        EXPECT_EQ(count, 200);
}

#include "kit/foundation/UnicodeText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using kit::TextComparison;

TEST(UnicodeText, ComparesByTheLanguageAndTheChosenStrictness)
{
    struct Case {
        char const* a;
        char const* b;
        TextComparison comparison;
        char const* locale;
        int expected;
    };
    Case const cases[] = {
        { "apple", "Banana", TextComparison::Exact, "en", -1 },
        { "apple", "Apple", TextComparison::Exact, "en", -1 },
        { "apple", "APPLE", TextComparison::CaseInsensitive, "en", 0 },
        { "resume", "r\xc3\xa9sum\xc3\xa9", TextComparison::CaseInsensitive, "en", -1 },
        { "resume", "R\xc3\xa9sum\xc3\xa9", TextComparison::CaseAndAccentInsensitive, "en", 0 },
        { "file 9", "file 10", TextComparison::Standard, "en", -1 },
        { "file 9", "file 10", TextComparison::Exact, "en", 1 },
        // Swedish puts ä after z; German beside a.
        { "\xc3\xa4pple", "zebra", TextComparison::Exact, "sv", 1 },
        { "\xc3\xa4pple", "zebra", TextComparison::Exact, "de", -1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(kit::localizedCompare(c.a, c.b, c.comparison, c.locale), c.expected);
    }
}

TEST(UnicodeText, SearchIgnoresCaseAndAccentsWhateverTheComposition)
{
    std::string const decomposedCafe = "Cafe\xcc\x81 Noir";
    EXPECT_TRUE(kit::containsIgnoringCaseAndAccents("Le Caf\xc3\xa9 Noir", "cafe"));
    EXPECT_TRUE(kit::containsIgnoringCaseAndAccents(decomposedCafe, "CAF\xc3\x89"));
    EXPECT_TRUE(kit::containsIgnoringCaseAndAccents("Stra\xc3\x9f" "e", "STRASSE"));
    EXPECT_TRUE(kit::containsIgnoringCaseAndAccents("anything", ""));
    EXPECT_FALSE(kit::containsIgnoringCaseAndAccents("Caf", "cafe"));
}

TEST(UnicodeText, PrecomposesAndSortsByScalarsAfterComposition)
{
    EXPECT_EQ(kit::precomposed("e\xcc\x81"), "\xc3\xa9");
    EXPECT_EQ(kit::canonicalCompare("e\xcc\x81", "\xc3\xa9"), 0);
    std::vector<std::string> names { "zoom", "Zoom", "\xc3\x89toile", "Etoile" };
    std::sort(names.begin(), names.end(), [](auto const& a, auto const& b) { return kit::canonicalCompare(a, b) < 0; });
    EXPECT_EQ(names, (std::vector<std::string> { "Etoile", "Zoom", "zoom", "\xc3\x89toile" }));
}

TEST(UnicodeText, CountsUserPerceivedCharacters)
{
    EXPECT_EQ(kit::graphemeCount(""), 0u);
    EXPECT_EQ(kit::graphemeCount("abc"), 3u);
    EXPECT_EQ(kit::graphemeCount("e\xcc\x81"), 1u);
    EXPECT_EQ(kit::graphemeCount("\xf0\x9f\x91\x8d\xf0\x9f\x8f\xbd!"), 2u);
    EXPECT_EQ(kit::graphemeCount("\xff"), 1u);
}

}

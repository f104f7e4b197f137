#include "frameworks/MoviraUI/TitlePrefixesAndSuffixes.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct Case {
    char const* name;
    std::string title;
    std::string affix;
    bool alsoRemoveIfFullString;
    std::optional<std::string> expected;
};

TEST(TitlePrefixesAndSuffixesTest, RemovesTheNameWhereItStandsAsAWholePrefixOrSuffix)
{
    Case const cases[] = {
        { "suffix after an en dash", "Weekly sync - Team \u2013 Meet", "Meet", true, "Weekly sync - Team" },
        { "prefix before a hyphen", "Meet - Weekly sync", "Meet", true, "Weekly sync" },
        { "suffix after a bar", "Standup | Microsoft Teams", "Microsoft Teams", true, "Standup" },
        { "prefix before a colon", "Slack: design", "Slack", true, "design" },
        { "prefix glued to a colon", "Slack:design", "Slack", true, "design" },
        { "prefix glued to a dash stays", "Meet-up notes", "Meet", true, "Meet-up notes" },
        { "suffix after an em dash", "Inbox \u2014 Mail", "Mail", true, "Inbox" },
        { "suffix after a middle dot", "Notes \u00B7 Notion", "Notion", true, "Notes" },
        { "suffix after a blank only", "/Projects/Intro.aep edited", "edited", true, "/Projects/Intro.aep" },
        { "prefix and suffix at once", "Zoom - Weekly - Zoom", "Zoom", true, "Weekly" },
        { "only one separator goes with the name", "Meet: -5 degrees", "Meet", true, "-5 degrees" },
        { "inside a longer word stays", "Meetup notes", "Meet", true, "Meetup notes" },
        { "suffix glued to a word stays", "Standup-Meet", "Meet", true, "Standup-Meet" },
        { "in the middle stays", "Plan - Meet - Review", "Meet", true, "Plan - Meet - Review" },
        { "case must match", "Weekly sync - meet", "Meet", true, "Weekly sync - meet" },
        { "the whole title goes when asked", "Meet", "Meet", true, std::nullopt },
        { "the whole title with blanks goes when asked", "  Meet ", "Meet", true, std::nullopt },
        { "the whole title stays when not asked", "Meet", "Meet", false, "Meet" },
        { "nothing but a separator is left", " | Microsoft Teams", "Microsoft Teams", true, std::nullopt },
        { "an empty name changes nothing", "Weekly sync", "", true, "Weekly sync" },
        { "a path with nothing else", "/Projects/Intro.aep", "/Projects/Intro.aep", true, std::nullopt },
        { "an empty title", "", "Meet", true, "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(removingTitlePrefixesAndSuffixes(c.title, c.affix, c.alsoRemoveIfFullString), c.expected);
    }
}

}

#include "frameworks/MoviraUI/AttributedStringHelpers.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/TextFieldWithLinkSupport.h"

namespace {

// Each run as "text" followed by what it carries beyond the defaults: italic, bold, a link.
std::string describeRuns(kit::AttributedString const& text, kit::TextAttributes const& defaults)
{
    std::string described;
    for (auto const& run : text.runs()) {
        if (!described.empty())
            described += " | ";
        described += "\"" + text.textOf(run) + "\"";
        if (run.attributes.italic)
            described += " italic";
        if (run.attributes.font && run.attributes.font->weight() == kit::FontWeight::Bold)
            described += " bold";
        if (run.attributes.link)
            described += " link=" + *run.attributes.link;
        if (run.attributes.foregroundColor != defaults.foregroundColor)
            described += " other colour";
    }
    return described;
}

}

TEST(AttributedStringHelpers, MarkdownKeepsOnlySafeLinksAndLeavesUnclosedMarkupLiteral)
{
    kit::TextAttributes defaults { .font = kit::Font::systemFont(12), .foregroundColor = kit::Color::labelColor() };
    struct Case {
        char const* name;
        std::string markdown;
        std::string runs;
    };
    std::string const support = TextFieldWithLinkSupport::kSupportLinkPlaceholder;
    Case const cases[] = {
        { "web link", "Read [the guide](https://example.com/guide).", "\"Read \" | \"the guide\" link=https://example.com/guide | \".\"" },
        { "mail, any case", "[Write](MAILTO:help@example.com)", "\"Write\" link=MAILTO:help@example.com" },
        { "own scheme", "[Open](movira2://show?x=1)", "\"Open\" link=movira2://show?x=1" },
        { "support placeholder", "Need help? [Contact us!](" + support + ")",
            "\"Need help? \" | \"Contact us!\" link=" + support },
        { "emphasis and strong", "a *will* b **not**", "\"a \" | \"will\" italic | \" b \" | \"not\" bold" },
        { "line break", "one\ntwo", "\"one\ntwo\"" },
        { "unbalanced bracket", "[Privacy Policy(https://example.com", "\"[Privacy Policy(https://example.com\"" },
        { "format placeholder", "Signed in as: %@ (100%)", "\"Signed in as: %@ (100%)\"" },
        { "script target", "[Click](javascript:alert(1))", "\"Click\"" },
        { "file target", "[Notes](file:///etc/passwd)", "\"Notes\"" },
        { "no scheme", "[Here](relative/path)", "\"Here\"" },
        { "unclosed emphasis", "*half", "\"*half\"" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto text = markdownAttributed(c.markdown, defaults);
        EXPECT_EQ(describeRuns(text, defaults), c.runs);
        for (auto const& run : text.runs())
            EXPECT_EQ(run.attributes.font->pointSize(), 12) << "defaults fill what the markup leaves";
    }
}

TEST(AttributedStringHelpers, PiecesKeepTheirOwnAttributes)
{
    auto red = kit::Color::systemRed();
    auto grey = kit::Color::secondaryLabelColor();
    auto line = format("Client › Website", std::string(" (2 rules)"), red, grey);
    EXPECT_EQ(line.string(), "Client › Website (2 rules)");
    ASSERT_EQ(line.runs().size(), 2u);
    EXPECT_EQ(line.textOf(line.runs()[1]), " (2 rules)");
    EXPECT_EQ(line.runs()[1].attributes.foregroundColor, grey);
    EXPECT_EQ(format("Solo", std::nullopt, red, grey).runs().size(), 1u);

    auto joined = appending(attributed("a", { .font = kit::Font::boldSystemFont(), .foregroundColor = std::nullopt }), attributed("b"));
    EXPECT_EQ(joined.string(), "ab");
    EXPECT_EQ(joined.runs().size(), 2u);
    addAttributeToFullRange(joined, &kit::TextAttributes::foregroundColor, std::optional(red));
    EXPECT_EQ(joined.runs().size(), 2u) << "the fonts still differ";
    for (auto const& run : joined.runs())
        EXPECT_EQ(run.attributes.foregroundColor, red);
}

TEST(AttributedStringHelpers, AnEmptyStateHasTitleMessageAndOnlyASafeLink)
{
    auto colour = kit::Color::secondaryLabelColor();
    auto titleFont = kit::Font::boldSystemFont(20);
    auto messageFont = kit::Font::systemFont(13);
    auto text = emptyStateAttributedString("No Data", "\nNothing here.\n\nNeed help? ", colour, titleFont, messageFont,
        std::string("Contact us!"), TextFieldWithLinkSupport::supportLinkPlaceholder());
    EXPECT_EQ(text.string(), "No Data\n\nNothing here.\n\nNeed help? Contact us!");
    EXPECT_EQ(text.attributesAt(0)->font, titleFont);
    EXPECT_EQ(text.attributesAt(10)->font, messageFont);
    EXPECT_EQ(text.attributesAt(0)->paragraphStyle->alignment, kit::TextAlignment::Center);
    ASSERT_EQ(text.links().size(), 1u);
    EXPECT_EQ(text.textOf({ text.links()[0].range, {} }), "Contact us!");

    auto unsafe = emptyStateAttributedString("T", "M ", colour, titleFont, messageFont, std::string("go"), std::string("javascript:x"));
    EXPECT_EQ(unsafe.string(), "T\nM go");
    EXPECT_TRUE(unsafe.links().empty());
}

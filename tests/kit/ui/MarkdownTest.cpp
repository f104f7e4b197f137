#include "kit/ui/Markdown.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::readMarkdown;
using kit::TextAttributes;

// One run as text: its characters, then "i" for italic, "b" for bold and "->target" for a link.
std::vector<std::string> runsOf(kit::AttributedString const& string)
{
    std::vector<std::string> runs;
    for (auto const& run : string.runs()) {
        std::string text = "\"" + string.textOf(run) + "\"";
        if (run.attributes.italic)
            text += " i";
        if (run.attributes.font && run.attributes.font->weight() == kit::FontWeight::Bold)
            text += " b";
        if (run.attributes.link)
            text += " ->" + *run.attributes.link;
        runs.push_back(text);
    }
    return runs;
}

TEST(MarkdownTest, InlineMarkupBecomesRuns)
{
    struct Case {
        char const* name;
        char const* markdown;
        std::string text;
        std::vector<std::string> runs;
    };
    Case const cases[] = {
        { "emphasis", "Keep *going* now", "Keep going now", { "\"Keep \"", "\"going\" i", "\" now\"" } },
        { "strong", "a **big** step", "a big step", { "\"a \"", "\"big\" b", "\" step\"" } },
        { "link", "Read the [Privacy Policy](https://example.com/privacy_app).", "Read the Privacy Policy.",
            { "\"Read the \"", "\"Privacy Policy\" ->https://example.com/privacy_app", "\".\"" } },
        { "line break", "first line\nsecond line", "first line\nsecond line", { "\"first line\nsecond line\"" } },
        { "two paragraphs", "One.\n\nTwo.", "One.\n\nTwo.", { "\"One.\n\nTwo.\"" } },
        { "unbalanced bracket", "see [the guide(https://x.org) and *half", "see [the guide(https://x.org) and *half",
            { "\"see [the guide(https://x.org) and *half\"" } },
        { "raw html", "a <b>bold</b> <script>x()</script>", "a <b>bold</b> <script>x()</script>",
            { "\"a <b>bold</b> <script>x()</script>\"" } },
        { "image", "icon ![logo](logo.png) here", "icon ![logo](logo.png) here", { "\"icon ![logo](logo.png) here\"" } },
        { "script target stays a target", "[click](javascript:alert(1))", "click", { "\"click\" ->javascript:alert(1)" } },
        { "block syntax stays text", "1. Open\n# Title\n- item\n    code", "1. Open\n# Title\n- item\n    code",
            { "\"1. Open\n# Title\n- item\n    code\"" } },
        { "emphasis across a line break", "*one\ntwo*", "one\ntwo", { "\"one\ntwo\" i" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = readMarkdown(c.markdown);
        EXPECT_EQ(result.string(), c.text);
        EXPECT_EQ(runsOf(result), c.runs);
    }
}

TEST(MarkdownTest, DefaultAttributesCarryThroughEveryRun)
{
    TextAttributes defaults;
    defaults.font = kit::Font::systemFont(11);
    defaults.foregroundColor = kit::Color::rgb(0.2, 0.2, 0.2);
    defaults.paragraphStyle = kit::ParagraphStyle { .lineBreakMode = kit::LineBreakMode::ByWordWrapping };
    auto result = readMarkdown("plain **strong** [link](/help)", defaults);
    ASSERT_EQ(result.runs().size(), 4u);
    for (auto const& run : result.runs()) {
        EXPECT_EQ(run.attributes.foregroundColor, defaults.foregroundColor);
        EXPECT_EQ(run.attributes.paragraphStyle, defaults.paragraphStyle);
        EXPECT_EQ(run.attributes.font->pointSize(), 11);
    }
    EXPECT_EQ(result.links(), (std::vector<kit::AttributedString::Link> { { { 13, 4 }, "/help" } }));
}

TEST(MarkdownTest, BrokenInputIsKeptAsText)
{
    std::string invalid = "caf\xC3 ok";
    auto result = readMarkdown(invalid);
    EXPECT_NE(result.string().find("ok"), std::string::npos);
    EXPECT_EQ(readMarkdown("").string(), "");
    EXPECT_EQ(readMarkdown("]]]((([[[").string(), "]]]((([[[");
}

}

#include "kit/ui/HTMLAttributedString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kit::readHTMLAttributedString;

constexpr auto kBase = "file:///opt/movira/Resources/Credits.html";

// One run as text: its characters, then "b" bold, "i" slanted, "u" underlined, "mono", the
// font size when not 12, the colour, and "->target" for a link.
std::vector<std::string> runsOf(kit::AttributedString const& string)
{
    std::vector<std::string> runs;
    for (auto const& run : string.runs()) {
        std::string text = "\"" + string.textOf(run) + "\"";
        auto const& attributes = run.attributes;
        if (attributes.font && attributes.font->weight() == kit::FontWeight::Bold)
            text += " b";
        if (attributes.italic)
            text += " i";
        if (attributes.underlineStyle != kit::UnderlineStyle::None)
            text += " u";
        if (attributes.font && attributes.font->isMonospaced())
            text += " mono";
        if (attributes.font && attributes.font->pointSize() != 12)
            text += " " + std::to_string(static_cast<int>(attributes.font->pointSize()));
        if (attributes.foregroundColor)
            text += " " + attributes.foregroundColor->description();
        if (attributes.link)
            text += " ->" + *attributes.link;
        runs.push_back(text);
    }
    return runs;
}

TEST(HTMLAttributedStringTest, MarkupBecomesParagraphsEmphasisAndLinks)
{
    struct Case {
        char const* name;
        char const* html;
        std::vector<std::string> runs;
    };
    Case const cases[] = {
        { "paragraphs end their lines, blanks collapse", "<p>  Made   with\n care </p>\n<p>by us</p>",
            { "\"Made with care\nby us\"" } },
        { "a line break, twice", "one<br>two<br><br>three", { "\"one\ntwo\n\nthree\"" } },
        { "emphasis and strength", "<p>a <em>slanted</em> and <strong>bold</strong> <i><b>both</b></i></p>",
            { "\"a \"", "\"slanted\" i", "\" and \"", "\"bold\" b", "\" \"", "\"both\" b i" } },
        { "headings", "<h1>Credits</h1><h3>Libraries</h3>text", { "\"Credits\n\" b 24", "\"Libraries\n\" b 14", "\"text\"" } },
        { "list items", "<ul><li>SQLite</li><li>ICU</li></ul>", { "\"\u2022 SQLite\n\u2022 ICU\"" } },
        { "a relative link", "see <a href=\"licenses/ICU.txt\">the licence</a>.",
            { "\"see \"", "\"the licence\" ->file:///opt/movira/Resources/licenses/ICU.txt", "\".\"" } },
        { "a link up a folder", "<a href=\"../COPYING\">copying</a>", { "\"copying\" ->file:///opt/movira/COPYING" } },
        { "an absolute link stays", "<a href=\" https://sqlite.org/copyright.html \">SQLite</a>",
            { "\"SQLite\" ->https://sqlite.org/copyright.html" } },
        { "a fragment stays in the document", "<a href=\"#icu\">ICU</a>", { "\"ICU\" ->" + std::string(kBase) + "#icu" } },
        { "an anchor without address is no link", "<a name=\"top\">top</a>", { "\"top\"" } },
        { "colours of the document", "<font color=\"#336699\">blue</font> <span style=\"font-weight: bold; color: red\">red</span> <span style=\"color:#abc\">grey</span>",
            { "\"blue\" #336699FF", "\" \"", "\"red\" #FF0000FF", "\" \"", "\"grey\" #AABBCCFF" } },
        { "an unknown colour is none", "<font color=\"sparkly\">plain</font>", { "\"plain\"" } },
        { "underline and code", "<u>under</u> <code>x = 1</code>", { "\"under\" u", "\" \"", "\"x = 1\" mono" } },
        { "preformatted text keeps its blanks", "<pre>\nline  one\r\n  line two</pre>after", { "\"line  one\n  line two\n\" mono", "\"after\"" } },
        { "head, scripts and styles are left out",
            "<html><head><title>T</title><style>p{color:red}</style></head><body><script>alert(1)</script><p>shown</p></body></html>",
            { "\"shown\"" } },
        { "entities", "Fish &amp; Chips &lt;3 &copy; &#x263A;", { "\"Fish & Chips <3 \u00A9 \u263A\"" } },
        { "broken markup is repaired", "<p>open <b>bold <p>next</div></span>", { "\"open \"", "\"bold\" b", "\"\nnext\"" } },
        { "an image is not read", "before<img src=\"logo.png\" alt=\"Logo\">after", { "\"beforeafter\"" } },
        { "text without markup", "just text", { "\"just text\"" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = readHTMLAttributedString(c.html, kBase);
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(runsOf(*result), c.runs);
    }
}

TEST(HTMLAttributedStringTest, WithoutABaseLinksStayAsWritten)
{
    auto result = readHTMLAttributedString("<a href=\"notes.txt\">notes</a>");
    ASSERT_TRUE(result);
    EXPECT_EQ(runsOf(*result), std::vector<std::string> { "\"notes\" ->notes.txt" });
}

TEST(HTMLAttributedStringTest, TheDocumentsEncodingIsHonoured)
{
    struct Case {
        char const* name;
        std::string bytes;
        std::string text;
    };
    Case const cases[] = {
        { "declared UTF-8", "<meta charset=\"utf-8\"><p>caf\xC3\xA9</p>", "caf\u00E9" },
        { "undeclared UTF-8", "<p>caf\xC3\xA9 \xE2\x80\x94 na\xC3\xAFve</p>", "caf\u00E9 \u2014 na\u00EFve" },
        { "declared Latin-1", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-1\"><p>caf\xE9</p>", "caf\u00E9" },
        { "undeclared bytes that are no UTF-8", "<p>caf\xE9</p>", "caf\u00E9" },
        { "UTF-16 with its mark", std::string("\xFF\xFE<\0p\0>\0h\0\xE9\0", 12), "h\u00E9" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = readHTMLAttributedString(c.bytes, kBase);
        ASSERT_TRUE(result) << result.error().message;
        EXPECT_EQ(result->string(), c.text);
    }
}

TEST(HTMLAttributedStringTest, WhatIsNoHTMLDocumentIsRefused)
{
    struct Case {
        char const* name;
        std::string bytes;
        char const* error;
    };
    Case const cases[] = {
        { "empty", "", "The document is empty" },
        { "only blanks", " \n\t ", "The document is empty" },
        { "binary", std::string("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16), "The document is not text" },
        { "an unknown encoding", "<meta charset=\"klingon-8\"><p>hi</p>", "The document is in an unknown text encoding \"klingon-8\"" },
        { "too large", "<p>" + std::string(kit::kMaximumHTMLDocumentSize, 'a'), "The document is larger than 16 MB" },
        { "a comment alone", "<!-- nothing -->", "The document holds no HTML" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = readHTMLAttributedString(c.bytes, kBase);
        ASSERT_FALSE(result);
        EXPECT_EQ(result.error().message, c.error);
    }
}

TEST(HTMLAttributedStringTest, ADocumentNestedPastTheParsersDepthKeepsWhatCameBefore)
{
    std::string html = "<p>intro</p>";
    for (int i = 0; i < 200000; ++i)
        html += "<b>";
    html += "deep";
    auto result = readHTMLAttributedString(html, kBase);
    ASSERT_TRUE(result) << result.error().message;
    EXPECT_EQ(result->string(), "intro");
}

}

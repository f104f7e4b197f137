#include "kit/ui/TextField.h"

#include <gtest/gtest.h>

#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Label.h"
#include "kit/ui/Markdown.h"

namespace {

using kit::Point;

class LinkDelegate : public kit::TextFieldDelegate {
public:
    bool handles = true;
    std::vector<std::string> links;
    bool textFieldClickedOnLink(kit::TextField&, std::string const& link) override
    {
        links.push_back(link);
        return handles;
    }
};

class TextFieldLinkTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::InstalledDesktop desktop;

    // A label of "See [here](https://example.com/help) now": 13-point system font, every
    // character 7.15 points wide, so "here" covers x 28.6 to 57.2 of the one line.
    std::shared_ptr<kit::Label> label()
    {
        auto label = kit::Label::make();
        label->setAttributedStringValue(kit::readMarkdown("See [here](https://example.com/help) now"));
        label->setFrame({ 0, 0, 200, 16 });
        return label;
    }

    static void click(kit::TextField& field, Point point)
    {
        field.mouseDown(kit::Event::mouse(kit::EventType::LeftMouseDown, field.convertPointToView(point, nullptr)));
    }
};

TEST_F(TextFieldLinkTest, AClickOnALinkOpensItThroughTheWorkspace)
{
    auto field = label();
    EXPECT_EQ(field->stringValue(), "See here now");
    click(*field, { 10, 8 });
    click(*field, { 60, 8 });
    EXPECT_TRUE(desktop->openedURLs().empty()) << "plain text opens nothing";
    click(*field, { 30, 8 });
    EXPECT_EQ(desktop->openedURLs(), (std::vector<std::string> { "https://example.com/help" }));
}

TEST_F(TextFieldLinkTest, TheDelegateMayOpenTheLinkItself)
{
    auto field = label();
    auto delegate = std::make_shared<LinkDelegate>();
    field->setDelegate(delegate);
    click(*field, { 40, 8 });
    EXPECT_EQ(delegate->links, (std::vector<std::string> { "https://example.com/help" }));
    EXPECT_TRUE(desktop->openedURLs().empty());
    delegate->handles = false;
    click(*field, { 40, 8 });
    EXPECT_EQ(desktop->openedURLs().size(), 1u);
}

TEST_F(TextFieldLinkTest, CharacterIndexesFollowLinesAndAlignment)
{
    auto field = kit::Label::make();
    field->setAttributedStringValue(kit::AttributedString("ab\ncd"));
    field->setFrame({ 0, 0, 100, 32 });
    double advance = kit::Font::systemFont().characterAdvance();
    double line = kit::Font::systemFont().lineHeight();
    EXPECT_EQ(field->characterIndexAtPoint({ advance * 1.5, 32 - line / 2 }), 1u);
    EXPECT_EQ(field->characterIndexAtPoint({ advance * 0.5, 32 - line * 1.5 }), 3u);
    EXPECT_EQ(field->characterIndexAtPoint({ advance * 2.5, 32 - line / 2 }), std::nullopt);
    field->setAlignment(kit::TextAlignment::Right);
    EXPECT_EQ(field->characterIndexAtPoint({ 100 - advance / 2, 32 - line / 2 }), 1u);
    field->setStringValue("plain");
    EXPECT_FALSE(field->attributedStringValue()) << "plain text drops the rich text";
}

}

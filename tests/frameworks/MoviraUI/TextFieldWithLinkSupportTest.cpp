#include "frameworks/MoviraUI/TextFieldWithLinkSupport.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "frameworks/MoviraUI/AttributedStringHelpers.h"
#include "frameworks/MoviraUI/SupportRequests.h"
#include "kit/foundation/URL.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

class TextFieldWithLinkSupportTest : public ::testing::Test {
protected:
    movirauitest::TemporaryHome home;
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::InstalledDesktop desktop;

    // A label whose whole one-line text is a link to `target`, set directly as another program's
    // text could be.
    std::shared_ptr<TextFieldWithLinkSupport> fieldLinkingTo(std::string const& target)
    {
        auto field = TextFieldWithLinkSupport::make();
        convertToLabelStyle(*field);
        kit::TextAttributes attributes;
        attributes.link = target;
        field->setAttributedStringValue(kit::AttributedString("Click here", attributes));
        field->setFrame({ 0, 0, 200, 16 });
        return field;
    }

    static void click(kit::TextField& field)
    {
        field.mouseDown(kit::Event::mouse(kit::EventType::LeftMouseDown, field.convertPointToView({ 10, 8 }, nullptr)));
    }
};

}

TEST_F(TextFieldWithLinkSupportTest, OpensWebMailAndOwnAddressesAndNothingElse)
{
    for (auto const* target : { "https://example.com/help", "mailto:help@example.com", "movira2://show", "javascript:alert(1)",
             "file:///etc/passwd", "ftp://example.com", "relative" })
        click(*fieldLinkingTo(target));
    EXPECT_EQ(desktop->openedURLs(),
        (std::vector<std::string> { "https://example.com/help", "mailto:help@example.com", "movira2://show" }));
}

TEST_F(TextFieldWithLinkSupportTest, TheSupportPlaceholderWritesARequestAndOpensIt)
{
    auto field = fieldLinkingTo(TextFieldWithLinkSupport::supportLinkPlaceholder());
    EXPECT_FALSE(field->isEditable());
    EXPECT_FALSE(field->drawsBackground());
    click(*field);
    ASSERT_EQ(desktop->openedURLs().size(), 1u);
    auto opened = kit::URL::parse(desktop->openedURLs()[0]);
    ASSERT_TRUE(opened && opened->isFileURL()) << desktop->openedURLs()[0];
    std::filesystem::path path = opened->path();
    EXPECT_EQ(path.filename(), SupportRequests::kRequestFileName);
    EXPECT_EQ(path.parent_path().parent_path(), SupportRequests::requestsFolder());
    EXPECT_TRUE(std::filesystem::exists(path));
}

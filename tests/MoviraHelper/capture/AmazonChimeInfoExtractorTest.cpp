#include "MoviraHelper/capture/AmazonChimeInfoExtractor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

using Path = std::vector<std::string>;
using Element = std::shared_ptr<kit::SimulatedElement>;

class AmazonChimeInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    // window > split group > group, whose static texts have these values.
    Element meetingWindow(kit::Value::Array const& values)
    {
        auto window = addWindow(m_chime);
        window->addChild(kit::kAXGroupRole);
        auto splitGroup = window->addChild(AmazonChimeInfoExtractor::kSplitGroupRole);
        splitGroup->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Beside the group" } });
        auto group = splitGroup->addChild(kit::kAXGroupRole);
        for (auto const& value : values)
            group->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, value } });
        return window;
    }

    std::shared_ptr<MVActivity> activityOf(std::vector<Element> const& windows)
    {
        auto made = activity(m_chime, windows);
        made->details()->setPathComponents(m_untouched);
        return made;
    }

    std::shared_ptr<kit::SimulatedApplication> m_chime = app("com.amazon.Amazon-Chime", "Amazon Chime");
    Path const m_untouched { "untouched" };
};

TEST_F(AmazonChimeInfoExtractorTest, TheFirstNonEmptyStaticTextOfTheGroupIsThePath)
{
    struct Case {
        char const* name;
        kit::Value::Array values;
        Path expected;
    };
    Case const cases[] = {
        { "after an empty text", { "", "Weekly sync", "Room 2" }, { "Weekly sync" } },
        { "values that are not text are passed over", { 42, kit::Value(), "Weekly sync" }, { "Weekly sync" } },
        { "only empty texts", { "", "" }, m_untouched },
        { "no static text", {}, m_untouched },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = activityOf({ meetingWindow(c.values) });
        AmazonChimeInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->pathComponents(), c.expected);
    }
}

TEST_F(AmazonChimeInfoExtractorTest, OnlyDirectChildrenOfTheFirstGroupAreRead)
{
    auto deeper = meetingWindow({});
    auto group = deeper->children()[1]->children()[1];
    group->addChild(kit::kAXButtonRole, { { kit::kAXValueAttribute, "A button" } });
    group->addChild(kit::kAXGroupRole)->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Deeper" } });
    // A second group of the split group is not looked at.
    deeper->children()[1]->addChild(kit::kAXGroupRole)->addChild(kit::kAXStaticTextRole,
        { { kit::kAXValueAttribute, "Second group" } });
    auto made = activityOf({ deeper });
    AmazonChimeInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details()->pathComponents(), m_untouched);
}

TEST_F(AmazonChimeInfoExtractorTest, TheFirstWindowWithATextWins)
{
    auto withoutSplitGroup = addWindow(m_chime);
    withoutSplitGroup->addChild(kit::kAXGroupRole)
        ->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "No" } });
    auto withoutGroup = addWindow(m_chime);
    withoutGroup->addChild(AmazonChimeInfoExtractor::kSplitGroupRole)
        ->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "No" } });

    auto made = activityOf({ withoutSplitGroup, withoutGroup, meetingWindow({ "" }), meetingWindow({ "Standup" }),
        meetingWindow({ "Later" }) });
    AmazonChimeInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details()->pathComponents(), Path { "Standup" });

    auto withoutDetails = activityOf({ meetingWindow({ "Standup" }) });
    withoutDetails->setDetails(nullptr);
    AmazonChimeInfoExtractor::writeDetailsForActivity(*withoutDetails);
    EXPECT_EQ(withoutDetails->details(), nullptr);

    auto unread = MVActivity::create(m_chime->runningApplication());
    AmazonChimeInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_EQ(unread->details()->pathComponents(), Path {});
}

TEST_F(AmazonChimeInfoExtractorTest, StringValuesKeepEmptyTextsAndDropOtherValues)
{
    auto window = addWindow(m_chime);
    window->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "One" } });
    window->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, 2 } });
    window->addChild(kit::kAXStaticTextRole);
    window->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "" } });
    window->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Three" } });
    EXPECT_EQ(AmazonChimeInfoExtractor::stringValuesOfElements(axChildren(handle(window))),
        (std::vector<std::string> { "One", "", "Three" }));
    EXPECT_EQ(AmazonChimeInfoExtractor::stringValuesOfElements({}), std::vector<std::string> {});
}

}

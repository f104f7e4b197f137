#include "MoviraHelper/capture/MessagesInfoExtractor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/MoviraHelper/capture/CaptureTestSupport.h"

namespace {

using Path = std::vector<std::string>;
using Element = std::shared_ptr<kit::SimulatedElement>;

class MessagesInfoExtractorTest : public capture_testing::DesktopTest {
protected:
    // window > split group > scroll area (its "AXContents" is the table) > table, whose
    // "AXSelectedRows" are the rows with the selected descriptions; each row holds one cell.
    Element conversationWindow(std::vector<std::optional<std::string>> const& selected,
        std::string const& firstRole = kit::kAXRowRole)
    {
        auto window = addWindow(m_messages);
        window->addChild(kit::kAXGroupRole);
        auto splitGroup = window->addChild(MessagesInfoExtractor::kSplitGroupRole);
        splitGroup->addChild(kit::kAXGroupRole);
        auto scrollArea = splitGroup->addChild(kit::kAXScrollAreaRole);
        auto table = scrollArea->addChild(kit::kAXTableRole);
        scrollArea->setAttribute(MessagesInfoExtractor::kContentsAttribute, kit::Value::Array { table->reference() });
        kit::Value::Array rows;
        for (auto const& description : selected) {
            auto row = table->addChild(rows.empty() ? firstRole : kit::kAXRowRole);
            if (description)
                row->addChild(MessagesInfoExtractor::kCellRole, { { kit::kAXDescriptionAttribute, *description } });
            rows.push_back(row->reference());
        }
        table->setAttribute(kit::kAXSelectedRowsAttribute, rows);
        return window;
    }

    std::shared_ptr<MVActivity> activityOf(std::vector<Element> const& windows, std::optional<std::string> title = {})
    {
        auto made = activity(m_messages, windows);
        made->details()->setWindowTitle(std::move(title));
        made->details()->setPathComponents(m_untouched);
        return made;
    }

    std::shared_ptr<kit::SimulatedApplication> m_messages = app("com.apple.iChat", "Messages");
    Path const m_untouched { "untouched" };
};

TEST_F(MessagesInfoExtractorTest, AnUnreadCountIsRemovedFromTheTitle)
{
    struct Case {
        std::optional<std::string> title;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "Team Chat (12 new)", "Team Chat" },
        { "Team Chat (12)", "Team Chat (12)" },
        { "Team Chat (new)", "Team Chat (new)" },
        { "A (1 x) (2 y)", "A (1 x)" },
        { "Team Chat (12 new) draft", "Team Chat (12 new) draft" },
        { "(12 new)", "(12 new)" },
        { std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.title.value_or("(no title)"));
        // Without windows the title is still cleaned.
        auto made = activityOf({}, c.title);
        MessagesInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->windowTitle(), c.expected);
        EXPECT_EQ(made->details()->pathComponents(), m_untouched);
    }
}

TEST_F(MessagesInfoExtractorTest, TheSelectedConversationNamesThePath)
{
    struct Case {
        char const* name;
        std::vector<std::optional<std::string>> selected;
        Path expected;
        std::string firstRole = kit::kAXRowRole;
    };
    Case const cases[] = {
        { "name and message", { "Project Alpha. Last message text" }, { "Project Alpha" } },
        { "full stop without a blank", { "Project Alpha." }, { "Project Alpha." } },
        { "several full stops", { "Dr. Who. Hello" }, { "Dr" } },
        { "leading separator", { ". leading" }, { "" } },
        { "no separator", { "Project Alpha" }, { "Project Alpha" } },
        { "empty description", { "" }, m_untouched },
        { "no selected row", {}, m_untouched },
        { "selected row without a cell", { std::nullopt }, m_untouched },
        { "only the first selected row", { "First. One", "Second. Two" }, { "First" } },
        { "the first selected row without a cell", { std::nullopt, "Second. Two" }, m_untouched },
        { "the first selected element is not a row", { "Group. One", "Second. Two" }, { "Second" }, kit::kAXGroupRole },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = activityOf({ conversationWindow(c.selected, c.firstRole) }, "Messages");
        MessagesInfoExtractor::writeDetailsForActivity(*made);
        EXPECT_EQ(made->details()->pathComponents(), c.expected);
        EXPECT_EQ(made->details()->windowTitle(), "Messages");
    }
}

TEST_F(MessagesInfoExtractorTest, TheFirstWindowWithASelectedConversationWins)
{
    auto plain = addWindow(m_messages);
    auto nothingSelected = conversationWindow({});
    // The table must be among the scroll area's contents: being its child is not enough.
    auto withoutContents = conversationWindow({ "Hidden. x" });
    withoutContents->children()[1]->children()[1]->removeAttribute(MessagesInfoExtractor::kContentsAttribute);

    auto made = activityOf({ plain, nothingSelected, withoutContents, conversationWindow({ "Bob. Hi" }),
        conversationWindow({ "Carol. Hey" }) });
    MessagesInfoExtractor::writeDetailsForActivity(*made);
    EXPECT_EQ(made->details()->pathComponents(), Path { "Bob" });

    auto withoutDetails = activityOf({ conversationWindow({ "Bob. Hi" }) });
    withoutDetails->setDetails(nullptr);
    MessagesInfoExtractor::writeDetailsForActivity(*withoutDetails);
    EXPECT_EQ(withoutDetails->details(), nullptr);

    auto unread = MVActivity::create(m_messages->runningApplication());
    MessagesInfoExtractor::writeDetailsForActivity(*unread);
    EXPECT_EQ(unread->details()->pathComponents(), Path {});
}

}

#include "Movira/app/MainMenuNib.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "Movira/mainwindow/MainWindowController.h"
#include "ShellCommandsTestSupport.h"
#include "kit/foundation/Pasteboard.h"
#include "kit/foundation/UndoManager.h"
#include "kit/ui/Event.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

using namespace shell_commands_testing;
using ::testing::ElementsAre;

namespace {

class MainMenuNibTest : public ShellCommandsTest {
public:
    MainMenuNibTest()
    {
        kit::Pasteboard::resetForTesting();
        m_window->contentView()->addSubview(m_field);
        m_window->makeKeyAndOrderFront();
        m_window->makeFirstResponder(m_field);
    }
    ~MainMenuNibTest() override { kit::Pasteboard::resetForTesting(); }

    // Each submenu's title followed by its items' actions (separators as "-").
    static std::vector<std::string> outline()
    {
        std::vector<std::string> lines;
        for (auto const& top : mainMenu()->items()) {
            std::string line = top->title() + ":";
            for (auto const& entry : top->submenu()->items())
                line += " " + (entry->isSeparatorItem() ? std::string("-") : entry->action().name());
            lines.push_back(line);
        }
        return lines;
    }

    std::shared_ptr<kit::Window> m_window = kit::Window::make({ 0, 0, 300, 100 });
    std::shared_ptr<kit::TextField> m_field = kit::TextField::make("Client A");
};

TEST_F(MainMenuNibTest, TheMenuHoldsTheApplicationFileEditWindowAndHelpMenus)
{
    ASSERT_TRUE(mainMenu());
    EXPECT_THAT(outline(),
        ElementsAre("Movira: showAboutPanel: checkForUpdates: - showPreferences: - startHelper: - terminate:", "File: showSyncLoginForm:",
            "Edit: undo: redo: - cut: copy: paste:",
            "View: selectMainWindowTab: selectMainWindowTab: selectMainWindowTab: selectMainWindowTab: - selectDetailLayoutWithMode: "
            "selectDetailLayoutWithMode: selectDetailLayoutWithMode: - zoomTimelineIn: zoomTimelineOut: clearTimelineSelection: - "
            "toggleArchivedProjectVisibilityGlobally:",
            "Date Range: selectToday: selectYesterday: selectThisWeek: selectThisMonth: selectThisYear: - selectPastDays: selectPastDays: - "
            "selectPreviousDateRange: selectNextDateRange: selectCustomDateRange:",
            "Time Entries: addTaskActivity: startTaskActivity: stopTaskActivity: editLatestTaskActivity: - createTasksFromAllActivities: "
            "reapplyAllRules:",
            "Window: performClose:",
            "Help: showHelp: showQuickStartGuide: showOnboarding: - showWebAppHelp: showWebAPIHelp: showZapierHelp: - "
            "showNewsletterSignupForm: contactSupport: openWebsite:"));
    for (auto const& [action, key] : std::vector<std::pair<char const*, char const*>> {
             { MainMenuNib::kTerminateAction, "q" }, { MainMenuNib::kUndoAction, "z" }, { MainMenuNib::kRedoAction, "Z" },
             { MainMenuNib::kCutAction, "x" }, { MainMenuNib::kCopyAction, "c" }, { MainMenuNib::kPasteAction, "v" },
             { MainMenuNib::kPerformCloseAction, "w" }, { AppDelegate::kShowHelpAction, "?" },
             { AppDelegate::kShowPreferencesAction, "," } }) {
        SCOPED_TRACE(action);
        EXPECT_EQ(item(action)->keyEquivalent(), key);
    }
    EXPECT_EQ(kit::Application::shared()->delegate(), std::static_pointer_cast<kit::ApplicationDelegate>(delegate()));
}

// A misspelt action compiles and only disables its item, so every item is asked who answers it,
// as a click would: with a text field focused in the key window, along the responder chain.
// The key window is a main window, which answers its own menus.
TEST_F(MainMenuNibTest, EveryItemIsAnsweredAlongTheResponderChain)
{
    auto mainWindow = MainWindowController::makeWithWindow(m_window);
    ASSERT_EQ(mainWindow->window(), m_window);
    std::vector<std::string> unanswered;
    std::set<std::string> answeredByTheDelegate;
    std::set<std::string> answeredByTheMainWindow;
    auto application = kit::Application::shared();
    for (auto const& top : mainMenu()->items()) {
        for (auto const& entry : top->submenu()->items()) {
            if (entry->isSeparatorItem())
                continue;
            EXPECT_FALSE(entry->target()) << entry->title();
            auto target = application->targetForAction(entry->action());
            if (!target)
                unanswered.push_back(top->title() + " > " + entry->title());
            else if (target == std::static_pointer_cast<kit::Object>(delegate()))
                answeredByTheDelegate.insert(entry->action().name());
            else if (target == std::static_pointer_cast<kit::Object>(mainWindow))
                answeredByTheMainWindow.insert(top->title());
        }
    }
    EXPECT_EQ(unanswered, std::vector<std::string> {});
    EXPECT_EQ(answeredByTheDelegate.size(), 14u);
    EXPECT_EQ(answeredByTheMainWindow, (std::set<std::string> { "View", "Date Range", "Time Entries" }));
    EXPECT_EQ(application->targetForAction(MainMenuNib::kCopyAction), std::static_pointer_cast<kit::Object>(m_field));
    EXPECT_EQ(application->targetForAction(MainMenuNib::kUndoAction), std::static_pointer_cast<kit::Object>(m_window));
    EXPECT_EQ(application->targetForAction(MainMenuNib::kTerminateAction), std::static_pointer_cast<kit::Object>(application));
}

TEST_F(MainMenuNibTest, EditCommandsReachTheFocusedFieldAndTheWindowsUndo)
{
    ASSERT_TRUE(choose(MainMenuNib::kCopyAction));
    EXPECT_EQ(kit::Pasteboard::general()->stringForType(kit::kPasteboardTypeString), "Client A");
    ASSERT_TRUE(choose(MainMenuNib::kCutAction));
    EXPECT_EQ(m_field->stringValue(), "");
    ASSERT_TRUE(choose(MainMenuNib::kPasteAction));
    EXPECT_EQ(m_field->stringValue(), "Client A");

    int value = 1;
    m_window->undoManager()->registerUndo([&] { value = 0; });
    auto undo = item(MainMenuNib::kUndoAction);
    EXPECT_FALSE(undo->menu()->validate(*item(MainMenuNib::kRedoAction)));
    ASSERT_TRUE(choose(MainMenuNib::kUndoAction));
    EXPECT_EQ(value, 0);
    EXPECT_FALSE(undo->menu()->validate(*undo));
}

// Layout items carry the layout's position among all four, the Details modes their segment, the
// past-days presets their number of days; the Teams item waits hidden until a window shows it.
TEST_F(MainMenuNibTest, TheWindowsItemsCarryTheirTags)
{
    auto tagsOf = [](char const* action) {
        std::vector<std::pair<long, bool>> tags;
        for (auto const& top : mainMenu()->items()) {
            for (auto const& entry : top->submenu()->items()) {
                if (entry->action() == kit::Selector(action))
                    tags.emplace_back(entry->tag(), entry->isHidden());
            }
        }
        return tags;
    };
    using Tags = std::vector<std::pair<long, bool>>;
    EXPECT_EQ(tagsOf("selectMainWindowTab:"), (Tags { { 0, false }, { 1, false }, { 2, false }, { 3, true } }));
    EXPECT_EQ(tagsOf("selectDetailLayoutWithMode:"), (Tags { { 0, false }, { 1, false }, { 2, false } }));
    EXPECT_EQ(tagsOf("selectPastDays:"), (Tags { { 7, false }, { 30, false } }));
    // The two timer items start without key equivalent: the window's validation gives one of
    // them the start-timer shortcut.
    EXPECT_EQ(item(MainWindowController::kStartTaskActivityAction)->keyEquivalent(), "");
    EXPECT_EQ(item(MainWindowController::kStopTaskActivityAction)->keyEquivalent(), "");
}

TEST_F(MainMenuNibTest, TheKeyEquivalentOfAnItemFiresItsAction)
{
    auto closing = kit::Window::make({ 0, 0, 200, 100 });
    closing->makeKeyAndOrderFront();
    ASSERT_TRUE(closing->isKeyWindow());
    auto press = kit::Event::keyDown("w", kit::ModifierFlags::Command);
    EXPECT_TRUE(kit::Application::shared()->performKeyEquivalent(press));
    EXPECT_FALSE(closing->isVisible());
}

}

#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Movira/app/AppDelegate.h"
#include "Movira/app/MainMenuNib.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/DataFolderLock.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/UpdateHandler.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Nib.h"
#include "kit/ui/Storyboard.h"

namespace shell_commands_testing {

inline void resetSharedState()
{
    DatabaseWrapper::resetSharedInstanceForTesting();
    DataFolderLock::releaseAllForTesting();
    HelperHelper::resetSharedInstanceForTesting();
    ErrorLogger::sharedInstance().resetForTesting();
    UpdateHandler::sharedInstance()->resetForTesting();
    kit::Bundle::resetForTesting();
    kit::resetOnceValuesForTesting();
    kit::UserDefaults::resetForTesting();
}

// The main program's interface loaded as at launch (delegate and main menu, awake), on a
// simulated desktop, a manual clock and a fresh MOVIRA_HOME, without launching: the commands
// and the open-files request are driven as the desktop drives them.
class ShellCommandsTest : public ::testing::Test {
public:
    ShellCommandsTest()
    {
        resetSharedState();
        // The main window is not what these tests look at: its scene yields nothing.
        kit::Storyboard::registerController("Main", "MainWindowController", [](kit::Storyboard const&) { return nullptr; });
        MainMenuNib::registerNib();
        auto objects = kit::Nib::instantiate(MainMenuNib::kName, kit::Application::shared());
        EXPECT_TRUE(objects.ok());
        if (objects.ok())
            m_objects = *objects;
    }
    ~ShellCommandsTest() override { resetSharedState(); }

    static std::shared_ptr<AppDelegate> delegate() { return std::dynamic_pointer_cast<AppDelegate>(kit::Application::shared()->delegate()); }
    static std::shared_ptr<kit::Menu> mainMenu() { return kit::Application::shared()->mainMenu(); }

    // The item of the main menu (any submenu) with that action.
    static std::shared_ptr<kit::MenuItem> item(char const* action)
    {
        auto found = mainMenu() ? mainMenu()->itemWithAction(action) : nullptr;
        EXPECT_TRUE(found) << action;
        return found;
    }

    // The user opens the menu that holds the item and chooses it.
    static bool choose(char const* action)
    {
        auto chosen = item(action);
        if (!chosen)
            return false;
        auto menu = chosen->menu();
        menu->open();
        return menu->chooseItem(chosen);
    }

    // The usage events with that name, oldest first.
    static std::vector<AnalyticsWrapper::LoggedEvent> events(std::string const& name)
    {
        std::vector<AnalyticsWrapper::LoggedEvent> found;
        for (auto& event : AnalyticsWrapper::loggedEvents()) {
            if (event.name == name)
                found.push_back(std::move(event));
        }
        return found;
    }

    kit::testing::ManualClock m_clock;
    kit::testing::TemporaryHome m_home;
    kit::testing::UIEnvironment m_ui;
    kit::testing::InstalledDesktop m_desktop;
    kit::testing::ModalResponder m_alerts;
    std::vector<std::shared_ptr<kit::Object>> m_objects;
};

}

#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Movira/app/AppDelegate.h"
#include "Movira/app/DateRangeRequestedByURL.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "Movira/mainwindow/SidebarViewController.h"
#include "frameworks/MoviraUI/OnboardingWindowControllerV2.h"
#include "kit/desktop/ScriptCommandRegistry.h"
#include "kit/ui/Button.h"
#include "kit/ui/PreferencesWindowController.h"
#include "kit/ui/SplitViewController.h"
#include "kit/ui/Window.h"
#include "tests/Movira/lists/ProjectListFixture.h"
#include "tests/Movira/preferences/PreferencesTestEnvironment.h"

namespace movira_testing {

// The application delegate of the main program on a fresh home, not launched: tests call its
// members directly, or open a main window whose project list they fill.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DateRangeRequestedByURL::resetForTesting();
        kit::ScriptCommandRegistry::shared().resetForTesting();
        // Closing an onboarding window builds the main window from its scene.
        MainWindowController::registerInStoryboard();
        db = DatabaseWrapper::sharedInstance()->db();
        makeDelegate();
    }
    void TearDown() override
    {
        closeAllWindows();
        clock.runUntilIdle();
        DateRangeRequestedByURL::resetForTesting();
        kit::ScriptCommandRegistry::shared().resetForTesting();
    }

    void makeDelegate()
    {
        closeAllWindows();
        delegate = AppDelegate::create();
        kit::Application::shared()->setDelegate(std::weak_ptr<kit::ApplicationDelegate>(delegate));
    }
    static void closeAllWindows()
    {
        for (auto const& window : kit::Application::shared()->windows())
            window->close();
    }

    // A main window as the storyboard builds it, whose content shows `list` as its project list.
    void openMainWindow()
    {
        list.emplace(clock, db);
        auto content = MainWindowContentViewController::make();
        content->setProjectListController(list->controller);
        content->setDb(db);
        auto sidebar = SidebarViewController::make();
        sidebar->setSidebarItem(kit::SplitViewItem::make(std::make_shared<kit::ViewController>(), kit::SplitViewItemBehavior::Sidebar));
        sidebar->setMainItem(kit::SplitViewItem::make(content));
        sidebar->addSplitViewItem(sidebar->sidebarItem());
        sidebar->addSplitViewItem(sidebar->mainItem());
        auto window = kit::Window::make({ { 0, 0 }, { 800, 600 } });
        window->setContentViewController(sidebar);
        window->makeKeyAndOrderFront();
        delegate->setMainWindowController(MainWindowController::makeWithWindow(window));
    }

    // The preferences window's controller when it is on screen, without building it.
    static std::shared_ptr<kit::PreferencesWindowController> shownPreferencesWindow()
    {
        for (auto const& window : kit::Application::shared()->windows()) {
            if (!window->isVisible())
                continue;
            if (auto controller = std::dynamic_pointer_cast<kit::PreferencesWindowController>(window->windowController()))
                return controller;
        }
        return nullptr;
    }
    // The identifier of the preference pane on screen: "" for none, "(no pane)" for a window
    // without an active pane.
    static std::string shownPaneIdentifier()
    {
        auto controller = shownPreferencesWindow();
        if (!controller)
            return "";
        auto pane = controller->activePane();
        return pane ? kit::PreferencesWindowController::identifierOfPane(*pane).value_or("(anonymous)") : "(no pane)";
    }

    ShellEnvironment environment;
    kit::testing::ManualClock& clock = environment.clock();
    std::shared_ptr<PotentiallyMutableDatabase> db;
    std::optional<ProjectList> list;
    std::shared_ptr<AppDelegate> delegate;
};

}

#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "kit/desktop/SimulatedDesktop.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "kit/ui/DateRangePickerView.h"
#include "kit/ui/Event.h"
#include "kit/ui/ProgressIndicator.h"
#include "kit/ui/Storyboard.h"

namespace mainwindowtest {

// Puts back what the main window shares across the process.
inline void resetShared()
{
    DatabaseWrapper::resetSharedInstanceForTesting();
    HelperHelper::resetSharedInstanceForTesting();
    ErrorLogger::sharedInstance().resetForTesting();
    kit::Event::resetForTesting();
    kit::UserDefaults::resetForTesting();
    kit::UserDefaults::setStandardDomainName(MainAppPreferences::kDefaultsDomainName);
}

// A manual clock, a fresh home, a fresh user interface and simulated desktop, the storyboard
// scene registered, and (unless a test takes it away) the shared database wrapper over a fresh
// database.
class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest()
    {
        resetShared();
        MainWindowController::registerInStoryboard();
    }
    ~MainWindowTest() override
    {
        m_clock.runUntilIdle();
        DatabaseWrapper::setSharedInstance(nullptr);
        resetShared();
    }

    void SetUp() override
    {
        auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        db = opened->database;
        DatabaseWrapper::setSharedInstance(DatabaseWrapper::create(db));
    }

    static MainAppPreferences& preferences() { return *MainAppPreferences::sharedInstance(); }

    // The scene as the storyboard makes it, its window not loaded yet.
    static std::shared_ptr<MainWindowController> instantiate()
    {
        return kit::Storyboard(MainWindowController::kStoryboardName)
            .instantiateControllerOf<MainWindowController>(MainWindowController::kStoryboardIdentifier);
    }
    // The scene with its window loaded (set-up run) and the work it scheduled done.
    std::shared_ptr<MainWindowController> loaded()
    {
        auto controller = instantiate();
        controller->window();
        m_clock.runUntilIdle();
        return controller;
    }

    // A scene made by hand, its window loaded but not set up, so that a test can change it
    // first: the sidebar with the content, a toolbar of `items` (the controller its delegate),
    // and the picker, timer buttons and progress indicator as outlets. The test runs
    // windowDidLoad itself.
    static std::shared_ptr<MainWindowController> handMadeScene(std::vector<std::shared_ptr<kit::ToolbarItem>> const& items = {})
    {
        auto window = kit::Window::make({ { 100, 100 }, { 1000, 600 } });
        auto sidebar = SidebarViewController::make();
        sidebar->setMainItem(kit::SplitViewItem::make(MainWindowContentViewController::make()));
        sidebar->addSplitViewItem(sidebar->mainItem());
        window->setContentViewController(sidebar);
        auto controller = MainWindowController::makeWithWindow(window);
        window->setDelegate(std::static_pointer_cast<kit::WindowDelegate>(controller));
        auto toolbar = kit::Toolbar::make();
        toolbar->setDelegate(std::static_pointer_cast<kit::ToolbarDelegate>(controller));
        for (auto const& item : items)
            toolbar->insertItem(item, toolbar->items().size());
        window->setToolbar(toolbar);
        controller->setDateRangePicker(kit::DateRangePickerView::make());
        controller->setAddTaskActivityButton(kit::Button::make("Add Time Entry", MainWindowController::kAddTaskActivityAction, controller));
        controller->setStartTaskActivityButton(kit::Button::make("Start Timer", MainWindowController::kStartTaskActivityAction, controller));
        controller->setProgressIndicator(kit::ProgressIndicator::make(kit::ProgressIndicatorStyle::Spinning));
        controller->window();
        return controller;
    }

    void startTracker() { m_desktop->addApplication(900, MVHelper::kHelperBundleIdentifier, "Movira Tracker"); }

    static std::vector<std::string> eventNames()
    {
        std::vector<std::string> names;
        for (auto const& event : AnalyticsWrapper::loggedEvents())
            names.push_back(event.name);
        return names;
    }
    static long countOf(std::string const& name)
    {
        auto names = eventNames();
        return std::count(names.begin(), names.end(), name);
    }

    kit::testing::TemporaryHome m_home;
    kit::testing::ManualClock m_clock;
    kit::testing::UIEnvironment m_ui;
    kit::testing::InstalledDesktop m_desktop;
    kit::testing::ModalResponder m_responder;
    std::shared_ptr<PotentiallyMutableDatabase> db;
};

}

#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "Movira/layouts/MainWindowContentViewController.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Storyboard.h"

namespace {

class MainWindowControllerTest : public ::testing::Test {
protected:
    MainWindowControllerTest() { HelperHelper::resetSharedInstanceForTesting(); }
    ~MainWindowControllerTest() override { HelperHelper::resetSharedInstanceForTesting(); }

    static long launchEventCount()
    {
        auto events = AnalyticsWrapper::loggedEvents();
        return std::count_if(events.begin(), events.end(), [](auto const& event) { return event.name == HelperHelper::kLaunchEvent; });
    }

    kit::testing::TemporaryHome m_home;
    kit::testing::ManualClock m_clock;
    kit::testing::UIEnvironment m_ui;
};

TEST_F(MainWindowControllerTest, TheStoryboardSceneGivesAControllerWhoseContentIsFound)
{
    MainWindowController::registerInStoryboard();
    auto controller = kit::Storyboard("Main").instantiateControllerOf<MainWindowController>("MainWindowController");
    ASSERT_NE(controller, nullptr);
    auto content = controller->mainWindowContentViewController();
    ASSERT_NE(content, nullptr);
    auto sidebar = std::dynamic_pointer_cast<SidebarViewController>(controller->window()->contentViewController());
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->mainItem()->viewController(), content);
}

TEST_F(MainWindowControllerTest, TheContentIsNoneWhenALinkIsMissingOrOfAnotherKind)
{
    struct Case {
        char const* name;
        std::function<std::shared_ptr<kit::ViewController>()> makeContentViewController;
    };
    Case const cases[] = {
        { "no content view controller", [] { return std::shared_ptr<kit::ViewController>(); } },
        { "not the sidebar controller", [] { return std::make_shared<kit::ViewController>(); } },
        { "a sidebar without main item", [] { return std::static_pointer_cast<kit::ViewController>(SidebarViewController::make()); } },
        { "a main item showing another controller",
            [] {
                auto sidebar = SidebarViewController::make();
                sidebar->setMainItem(kit::SplitViewItem::make(std::make_shared<kit::ViewController>()));
                return std::static_pointer_cast<kit::ViewController>(sidebar);
            } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto window = kit::Window::make({ { 0, 0 }, { 800, 600 } });
        if (auto content = c.makeContentViewController())
            window->setContentViewController(content);
        auto controller = MainWindowController::makeWithWindow(window);
        EXPECT_EQ(controller->mainWindowContentViewController(), nullptr);
    }
}

TEST_F(MainWindowControllerTest, LaunchEventsAreLoggedTheFirstTimeTheWindowBecomesKeyOnly)
{
    auto window = kit::Window::make({ { 0, 0 }, { 800, 600 } });
    auto controller = MainWindowController::makeWithWindow(window);
    controller->window();
    controller->windowDidBecomeKey(*window);
    controller->windowDidBecomeKey(*window);
    EXPECT_TRUE(controller->didBecomeKeyBefore());
    EXPECT_EQ(launchEventCount(), 1);

    // A new controller starts with the flag clear.
    auto second = MainWindowController::makeWithWindow(window);
    second->window();
    second->windowDidBecomeKey(*window);
    EXPECT_EQ(launchEventCount(), 2);
}

TEST_F(MainWindowControllerTest, WithoutAWindowTheFlagIsSetAndNothingIsLogged)
{
    auto controller = MainWindowController::makeWithWindow(nullptr);
    auto other = kit::Window::make({ { 0, 0 }, { 800, 600 } });
    controller->windowDidBecomeKey(*other);
    EXPECT_TRUE(controller->didBecomeKeyBefore());
    EXPECT_EQ(launchEventCount(), 0);
}

}

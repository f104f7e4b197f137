#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include <functional>

#include "MainWindowTestSupport.h"
#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/OverviewLayout.h"
#include "Movira/layouts/ReportsLayout.h"
#include "Movira/layouts/TeamsLayout.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "kit/foundation/OperationQueue.h"

using namespace mainwindowtest;

namespace {

using MainWindowControllerTest = MainWindowTest;

constexpr auto kPrefix = "info.quenfold.Movira2.leftSidebarTrackingSeparator.";

TEST_F(MainWindowControllerTest, EachControllerHasASeparatorIdentifierOfItsOwn)
{
    auto first = instantiate();
    auto second = MainWindowController::makeWithWindow(nullptr);
    for (auto const& controller : { first, second }) {
        auto const& identifier = controller->leftSidebarTrackingSeparatorIdentifier();
        EXPECT_EQ(identifier.size(), 87u);
        EXPECT_EQ(identifier.rfind(kPrefix, 0), 0u) << identifier;
        auto uuid = identifier.substr(std::string(kPrefix).size());
        EXPECT_TRUE(std::all_of(uuid.begin(), uuid.end(), [](char c) { return c == '-' || std::isdigit(c) || (c >= 'A' && c <= 'F'); }))
            << uuid;
    }
    EXPECT_NE(first->leftSidebarTrackingSeparatorIdentifier(), second->leftSidebarTrackingSeparatorIdentifier());
}

TEST_F(MainWindowControllerTest, BothCreationPathsGiveTheSameFields)
{
    auto fromStoryboard = instantiate();
    auto fromWindow = MainWindowController::makeWithWindow(nullptr);
    for (auto const& controller : { fromStoryboard, fromWindow }) {
        SCOPED_TRACE(controller == fromStoryboard ? "storyboard" : "window");
        EXPECT_EQ(controller->backgroundQueue()->name(), "Data processing queue");
        EXPECT_EQ(controller->backgroundQueue()->qualityOfService(), kit::QualityOfService::UserInitiated);
        EXPECT_EQ(controller->backgroundQueue()->maxConcurrentOperationCount(), kit::OperationQueue::kDefaultMaxConcurrentOperationCount);
        EXPECT_EQ(controller->prefetchQueue()->name(), "Data prefetching queue");
        EXPECT_EQ(controller->prefetchQueue()->qualityOfService(), kit::QualityOfService::UserInitiated);
        EXPECT_NE(controller->backgroundQueue(), controller->prefetchQueue());
        EXPECT_TRUE(controller->tasksAvailable());
        EXPECT_TRUE(controller->addTaskButtonEnabled());
        EXPECT_FALSE(controller->didBecomeKeyBefore());
        EXPECT_FALSE(controller->toolbarPrepared());
        ASSERT_TRUE(controller->projectGroupingList() && controller->filterGroupingList());
        EXPECT_NE(controller->projectGroupingList(), controller->filterGroupingList());
        EXPECT_TRUE(controller->overviewLayout() && controller->detailLayout() && controller->reportsLayout() && controller->teamsLayout());
        EXPECT_TRUE(controller->filterListController());
        EXPECT_FALSE(controller->db() || controller->ongoingTaskActivityManager() || controller->unfilteredActivityList());
        EXPECT_FALSE(controller->newProjectItem() || controller->leftSidebarTrackingSeparatorItem() || controller->searchItem());
        EXPECT_FALSE(controller->devicesButtonController() || controller->filterListPopover() || controller->screenDurationTracker());
        EXPECT_EQ(controller->setUpOutcome(), MainWindowController::SetUpOutcome::NotRun);
    }
    // Only the storyboard's scene connects outlets.
    EXPECT_TRUE(fromStoryboard->dateRangePicker() && fromStoryboard->progressIndicator() && fromStoryboard->searchFieldItem());
    EXPECT_FALSE(fromWindow->dateRangePicker() || fromWindow->addTaskActivityButton() || fromWindow->startTaskActivityButton()
        || fromWindow->progressIndicator() || fromWindow->searchField() || fromWindow->searchFieldItem());
}

TEST_F(MainWindowControllerTest, AwakingAllowsTilingAndKeepsTheOtherCollectionFlags)
{
    using Behavior = kit::WindowCollectionBehavior;
    auto window = kit::Window::make({ { 0, 0 }, { 800, 600 } });
    window->setCollectionBehavior(Behavior::Managed | Behavior::FullScreenPrimary);
    auto controller = MainWindowController::makeWithWindow(window);

    controller->awakeFromNib();
    EXPECT_EQ(window->collectionBehavior(), Behavior::Managed | Behavior::FullScreenPrimary | Behavior::FullScreenAllowsTiling);
    EXPECT_EQ(kit::rawValue(window->collectionBehavior() & Behavior::FullScreenAllowsTiling), 0x800u);
    controller->awakeFromNib();
    EXPECT_EQ(window->collectionBehavior(), Behavior::Managed | Behavior::FullScreenPrimary | Behavior::FullScreenAllowsTiling);
    EXPECT_EQ(controller->windowFrameAutosaveName(), "MainWindowController");
    EXPECT_FALSE(controller->shouldCascadeWindows());
    EXPECT_EQ(window->frameAutosaveName(), "MainWindowController");

    // The storyboard awakes its controller itself, on the scene's window.
    auto scene = instantiate();
    EXPECT_EQ(kit::rawValue(scene->window()->collectionBehavior() & Behavior::FullScreenAllowsTiling), 0x800u);

    auto windowless = MainWindowController::makeWithWindow(nullptr);
    windowless->awakeFromNib();
    EXPECT_EQ(windowless->windowFrameAutosaveName(), "MainWindowController");
    EXPECT_FALSE(windowless->shouldCascadeWindows());
}

TEST_F(MainWindowControllerTest, TheStoryboardSceneGivesAControllerWhoseContentIsFound)
{
    auto controller = instantiate();
    ASSERT_NE(controller, nullptr);
    auto content = controller->mainWindowContentViewController();
    ASSERT_NE(content, nullptr);
    auto sidebar = std::dynamic_pointer_cast<SidebarViewController>(controller->window()->contentViewController());
    ASSERT_NE(sidebar, nullptr);
    EXPECT_EQ(sidebar->mainItem()->viewController(), content);
    EXPECT_EQ(controller->window()->delegate().get(), static_cast<kit::WindowDelegate*>(controller.get()));
    EXPECT_EQ(controller->window()->toolbar()->delegate().get(), static_cast<kit::ToolbarDelegate*>(controller.get()));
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
    controller->windowDidBecomeKey(*window);
    controller->windowDidBecomeKey(*window);
    EXPECT_TRUE(controller->didBecomeKeyBefore());
    EXPECT_EQ(countOf(HelperHelper::kLaunchEvent), 1);

    // A new controller starts with the flag clear.
    auto second = MainWindowController::makeWithWindow(window);
    second->windowDidBecomeKey(*window);
    EXPECT_EQ(countOf(HelperHelper::kLaunchEvent), 2);
}

TEST_F(MainWindowControllerTest, WithoutAWindowTheFlagIsSetAndNothingIsLogged)
{
    auto controller = MainWindowController::makeWithWindow(nullptr);
    auto other = kit::Window::make({ { 0, 0 }, { 800, 600 } });
    controller->windowDidBecomeKey(*other);
    EXPECT_TRUE(controller->didBecomeKeyBefore());
    EXPECT_EQ(countOf(HelperHelper::kLaunchEvent), 0);
}

TEST_F(MainWindowControllerTest, AReleasedControllerHearsNothingMore)
{
    auto& distributed = kit::DistributedNotificationCenter::defaultCenter();
    auto before = distributed.observerCountForTesting();
    std::weak_ptr<MainWindowController> weak;
    {
        auto controller = loaded();
        ASSERT_EQ(controller->setUpOutcome(), MainWindowController::SetUpOutcome::Completed);
        EXPECT_GT(distributed.observerCountForTesting(), before);
        weak = controller;
        controller->window()->close();
    }
    m_clock.runUntilIdle();
    EXPECT_TRUE(weak.expired()) << "nothing the window set up keeps its controller alive";
    EXPECT_EQ(distributed.observerCountForTesting(), before);
    distributed.postDistributed(OngoingTaskActivityManagerUpdatedNotification::notificationName());
    kit::NotificationCenter::defaultCenter().post(TaskActivity::kDidChangePropertiesNotification);
    m_clock.runUntilIdle();
}

}

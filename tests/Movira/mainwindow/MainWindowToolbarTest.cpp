#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "MainWindowTestSupport.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/ui/Button.h"
#include "kit/ui/ProgressIndicator.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SplitView.h"

using namespace mainwindowtest;

namespace {

using MainWindowToolbarTest = MainWindowTest;

constexpr auto kFlexible = kit::kToolbarFlexibleSpaceItemIdentifier;
constexpr auto kNewProject = "info.quenfold.Movira2.newProject";
constexpr auto kSearch = "info.quenfold.Movira2.customSearchItem";
// Stands for the controller's own tracking-separator identifier in the expectations.
constexpr auto kOwnSeparator = "<own separator>";

std::vector<std::string> identifiersOf(MainWindowController& controller)
{
    std::vector<std::string> identifiers;
    for (auto const& item : controller.window()->toolbar()->items()) {
        auto const& identifier = item->itemIdentifier();
        identifiers.push_back(identifier == controller.leftSidebarTrackingSeparatorIdentifier() ? kOwnSeparator : identifier);
    }
    return identifiers;
}

TEST_F(MainWindowToolbarTest, PreparingPutsTheCodeMadeItemsAfterTheFirstFlexibleSpaceOnce)
{
    struct Case {
        char const* name;
        // "search" is the storyboard's search item, "separator" a tracking separator of its own.
        std::vector<std::string> items;
        std::vector<std::string> expected;
    };
    Case const cases[] = {
        { "no flexible space", { "a", "search", "b" }, { "a", kSearch, "b" } },
        { "one flexible space", { "a", kFlexible, "b", "search" }, { "a", kFlexible, kNewProject, kOwnSeparator, "b", kSearch } },
        { "an existing separator keeps its place", { "a", "separator", kFlexible, "b" }, { "a", "separator", kFlexible, kNewProject, "b" } },
        { "only the first flexible space counts", { kFlexible, "a", kFlexible }, { kFlexible, kNewProject, kOwnSeparator, "a", kFlexible } },
        { "the flexible space last", { "a", kFlexible }, { "a", kFlexible, kNewProject, kOwnSeparator } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<kit::ToolbarItem>> items;
        std::shared_ptr<kit::ToolbarItem> searchFieldItem;
        for (auto const& name : c.items) {
            if (name == "separator") {
                items.push_back(kit::TrackingSeparatorToolbarItem::make("separator", kit::SplitView::make(), 0));
                continue;
            }
            auto item = kit::ToolbarItem::make(name);
            item->setView(kit::Button::make(name));
            if (name == "search")
                searchFieldItem = item;
            items.push_back(item);
        }
        auto controller = handMadeScene(items);
        controller->setSearchFieldItem(searchFieldItem);
        controller->windowDidLoad();
        EXPECT_FALSE(controller->toolbarPrepared()) << "preparing waits until the set-up has returned";
        EXPECT_EQ(identifiersOf(*controller).size(), c.items.size());
        m_clock.runUntilIdle();
        EXPECT_TRUE(controller->toolbarPrepared());
        EXPECT_EQ(identifiersOf(*controller), c.expected);

        auto afterFirstRun = controller->window()->toolbar()->items();
        controller->prepareToolbar();
        EXPECT_EQ(controller->window()->toolbar()->items(), afterFirstRun) << "a second run changes nothing";

        for (auto const& item : afterFirstRun) {
            if (!item->view())
                continue;
            EXPECT_EQ(item->view()->contentCompressionResistancePriority(kit::UserInterfaceLayoutOrientation::Horizontal), 999)
                << item->itemIdentifier();
        }
        controller->window()->close();
    }
}

TEST_F(MainWindowToolbarTest, TheStoryboardToolbarGetsItsItemsInPlace)
{
    auto controller = loaded();
    auto identifiers = identifiersOf(*controller);
    auto flexible = std::find(identifiers.begin(), identifiers.end(), kFlexible);
    ASSERT_NE(flexible, identifiers.end());
    ASSERT_GE(identifiers.end() - flexible, 3);
    EXPECT_EQ(*(flexible + 1), kNewProject);
    EXPECT_EQ(*(flexible + 2), kOwnSeparator);
    EXPECT_EQ(identifiers.back(), kSearch) << "the storyboard's search item is replaced in its place";
    EXPECT_EQ(controller->window()->toolbar()->items().back(), controller->searchItem());
    EXPECT_EQ(std::dynamic_pointer_cast<kit::SearchToolbarItem>(controller->searchItem())->searchField(), controller->searchField());
    EXPECT_EQ(controller->showFiltersButton()->nextKeyView(), controller->searchField());
}

TEST_F(MainWindowToolbarTest, TheDelegateHandsOutTheStoredItemsByIdentifierOnly)
{
    auto controller = handMadeScene();
    auto& toolbar = *controller->window()->toolbar();
    EXPECT_EQ(controller->itemForItemIdentifier(toolbar, kNewProject, true), nullptr) << "nothing before the items are built";
    controller->windowDidLoad();

    auto first = controller->itemForItemIdentifier(toolbar, kNewProject, true);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(controller->itemForItemIdentifier(toolbar, kNewProject, false), first);
    EXPECT_EQ(controller->itemForItemIdentifier(toolbar, kSearch, true), controller->searchItem());
    auto separator = controller->itemForItemIdentifier(toolbar, controller->leftSidebarTrackingSeparatorIdentifier(), true);
    ASSERT_NE(separator, nullptr);
    auto tracking = std::dynamic_pointer_cast<kit::TrackingSeparatorToolbarItem>(separator);
    ASSERT_NE(tracking, nullptr);
    EXPECT_EQ(tracking->dividerIndex(), 0);
    EXPECT_EQ(tracking->splitView(), std::dynamic_pointer_cast<SidebarViewController>(controller->contentViewController())->splitView());

    auto other = MainWindowController::makeWithWindow(nullptr);
    EXPECT_EQ(controller->itemForItemIdentifier(toolbar, other->leftSidebarTrackingSeparatorIdentifier(), true), nullptr);
    EXPECT_EQ(controller->itemForItemIdentifier(toolbar, "info.quenfold.Movira2.somethingElse", true), nullptr);
    m_clock.runUntilIdle();
}

TEST_F(MainWindowToolbarTest, WithoutTheSidebarThereIsNoSeparatorToInsert)
{
    auto controller = handMadeScene({ kit::ToolbarItem::make("a"), kit::ToolbarItem::make(kFlexible) });
    // Not the sidebar controller: the set-up stops at its precondition, so drive the toolbar alone.
    controller->window()->setContentViewController(std::make_shared<kit::ViewController>());
    EXPECT_EQ(controller->leftSidebarTrackingSeparatorItem(), nullptr);
    controller->prepareToolbar();
    EXPECT_EQ(identifiersOf(*controller), (std::vector<std::string> { "a", kFlexible }))
        << "identifiers the delegate has nothing for insert nothing";
}

TEST_F(MainWindowToolbarTest, TheNewProjectButtonFollowsTheLabelSetting)
{
    for (bool hide : { false, true }) {
        SCOPED_TRACE(hide ? "labels hidden" : "labels shown");
        preferences().setBool(hide, MainWindowController::kHideToolbarButtonLabelsKey);
        auto controller = handMadeScene();
        controller->windowDidLoad();
        auto const& item = controller->newProjectItem();
        ASSERT_NE(item, nullptr);
        auto button = std::dynamic_pointer_cast<kit::Button>(item->view());
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(item->label(), "New Project");
        EXPECT_EQ(item->visibilityPriority(), 1);
        EXPECT_EQ(button->toolTip(), "New Project");
        EXPECT_EQ(button->title(), hide ? "" : "New Project");
        EXPECT_EQ(button->imagePosition(), hide ? kit::ImagePosition::ImageOnly : kit::ImagePosition::ImageLeft);
        ASSERT_TRUE(button->image());
        EXPECT_EQ(button->image()->name(), "folder.badge.plus");
        EXPECT_EQ(button->action(), kit::Selector(MainWindowController::kAddProjectAction));
        EXPECT_EQ(button->target(), controller);
        EXPECT_EQ(button->contentCompressionResistancePriority(kit::UserInterfaceLayoutOrientation::Horizontal), 750);
        EXPECT_EQ(button->contentHuggingPriority(kit::UserInterfaceLayoutOrientation::Horizontal), 250);
        m_clock.runUntilIdle();
        controller->window()->close();
    }
}

TEST_F(MainWindowToolbarTest, TheCompactStyleIsAppliedOnlyWhenSet)
{
    struct Case {
        char const* name;
        std::optional<bool> setting;
        kit::WindowToolbarStyle expected;
    };
    Case const cases[] = {
        { "missing", std::nullopt, kit::WindowToolbarStyle::Expanded },
        { "false", false, kit::WindowToolbarStyle::Expanded },
        { "true", true, kit::WindowToolbarStyle::UnifiedCompact },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setting)
            preferences().setBool(*c.setting, MainWindowController::kUseCompactToolbarStyleKey);
        auto controller = handMadeScene();
        controller->window()->setToolbarStyle(kit::WindowToolbarStyle::Expanded);
        controller->windowDidLoad();
        EXPECT_EQ(controller->window()->toolbarStyle(), c.expected);
        m_clock.runUntilIdle();
        controller->window()->close();
    }
}

// The queue's state is reported from its worker threads (real ones here, not the main loop);
// the test holds each operation until it lets it go, and waits until the queue has said it is
// idle.
class BusyQueue {
public:
    explicit BusyQueue(std::shared_ptr<kit::OperationQueue> queue) : m_queue(std::move(queue))
    {
        kit::DispatchQueue::setRunsInlineForTesting(false);
        m_idleObservation = m_queue->observeHasUnfinishedOperations([this](bool busy) {
            if (!busy)
                m_idle.set_value();
        });
    }
    ~BusyQueue()
    {
        m_idleObservation.dispose();
        kit::DispatchQueue::setRunsInlineForTesting(true);
    }

    void becomeBusy()
    {
        m_release = std::promise<void>();
        m_idle = std::promise<void>();
        m_queue->addOperation([released = m_release.get_future().share()] { released.wait(); });
    }
    void becomeIdle()
    {
        auto idle = m_idle.get_future();
        m_release.set_value();
        idle.wait();
    }

private:
    std::shared_ptr<kit::OperationQueue> m_queue;
    std::promise<void> m_release;
    std::promise<void> m_idle;
    kit::Disposable m_idleObservation;
};

TEST_F(MainWindowToolbarTest, TheIndicatorShowsOnlyLongBusySpellsAndBridgesShortIdleGaps)
{
    auto controller = handMadeScene();
    controller->windowDidLoad();
    m_clock.runUntilIdle();
    auto const& indicator = *controller->progressIndicator();
    EXPECT_FALSE(indicator.usesThreadedAnimation());
    BusyQueue queue(controller->backgroundQueue());

    // Busy for 0.19 s: never shown.
    queue.becomeBusy();
    m_clock.advance(0.19);
    queue.becomeIdle();
    m_clock.advance(0.5);
    EXPECT_FALSE(indicator.isAnimating());

    // Busy for 0.3 s: shown at 0.2 s, hidden 0.1 s after the queue is idle.
    queue.becomeBusy();
    m_clock.advance(0.19);
    EXPECT_FALSE(indicator.isAnimating());
    m_clock.advance(0.02);
    EXPECT_TRUE(indicator.isAnimating());
    m_clock.advance(0.09);
    queue.becomeIdle();
    m_clock.advance(0.09);
    EXPECT_TRUE(indicator.isAnimating());
    m_clock.advance(0.02);
    EXPECT_FALSE(indicator.isAnimating());

    // Idle for 0.05 s between two busy spells: it keeps spinning.
    queue.becomeBusy();
    m_clock.advance(0.3);
    ASSERT_TRUE(indicator.isAnimating());
    queue.becomeIdle();
    m_clock.advance(0.05);
    queue.becomeBusy();
    for (int step = 0; step < 10; ++step) {
        m_clock.advance(0.03);
        EXPECT_TRUE(indicator.isAnimating()) << "at step " << step;
    }
    queue.becomeIdle();
    m_clock.advance(0.11);
    EXPECT_FALSE(indicator.isAnimating());
}

TEST_F(MainWindowToolbarTest, DelayedBusyStatesWaitLongerToShowThanToHide)
{
    for (bool busy : { true, false }) {
        std::vector<bool> received;
        auto subscription = MainWindowController::delayedBusyState(busy).subscribe([&](bool value) { received.push_back(value); });
        m_clock.advance(busy ? 0.19 : 0.09);
        EXPECT_TRUE(received.empty());
        m_clock.advance(0.02);
        EXPECT_EQ(received, std::vector<bool> { busy });
        subscription.dispose();
    }
}

}

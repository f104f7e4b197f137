#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include "MainWindowTestSupport.h"
#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/OverviewLayout.h"
#include "Movira/layouts/ReportsLayout.h"
#include "Movira/layouts/TeamsLayout.h"
#include "Movira/mainwindow/SidebarContentController.h"
#include "Movira/mainwindow/SidebarItem.h"
#include "kit/ui/Application.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/SegmentedControl.h"

using namespace mainwindowtest;

namespace {

class MainWindowControllerLayoutsTest : public MainWindowTest {
protected:
    static std::shared_ptr<SidebarContentController> listOf(MainWindowController& controller)
    {
        auto sidebar = controller.sidebarViewController();
        return sidebar ? sidebar->sidebarContentController() : nullptr;
    }
    static std::vector<std::string> rowTitles(MainWindowController& controller)
    {
        std::vector<std::string> titles;
        for (auto const& item : listOf(controller)->items())
            titles.push_back(item->title());
        return titles;
    }
    static kit::IndexSet selectedRows(MainWindowController& controller) { return listOf(controller)->tableView()->selectedRowIndexes(); }
    static std::shared_ptr<MainWindowLayout> current(MainWindowController& controller)
    {
        return controller.mainWindowContentViewController()->layout();
    }
    static std::optional<long long> rememberedIndex() { return preferences().getInt(MainWindowController::kMostRecentLayoutIndexKey); }
    static void storeHidden(std::vector<std::string> const& identifiers)
    {
        preferences().setStrings(identifiers, MainWindowController::kHiddenLayoutIdentifiersKey);
    }
    // Chooses the row as a user clicks it.
    static void clickRow(MainWindowController& controller, long row) { listOf(controller)->tableView()->clickRow(row); }
    // A menu item with a tag, sent through the responder chain as the main menu would.
    static bool sendMenuAction(kit::Selector action, long tag, MainWindowController& controller)
    {
        auto item = kit::MenuItem::make("Item", action);
        item->setTag(tag);
        return kit::Application::shared()->sendAction(action, controller.sharedAs<kit::Object>(), item);
    }
    std::optional<AnalyticsWrapper::Attributes> attributesOfLast(std::string const& name) const
    {
        std::optional<AnalyticsWrapper::Attributes> found;
        for (auto const& event : AnalyticsWrapper::loggedEvents()) {
            if (event.name == name)
                found = event.attributes.value_or(AnalyticsWrapper::Attributes {});
        }
        return found;
    }
    static std::vector<std::string> const kAllTitles;
};

std::vector<std::string> const MainWindowControllerLayoutsTest::kAllTitles { "Activities", "Stats", "Reports", "Teams" };

TEST_F(MainWindowControllerLayoutsTest, TheLayoutsComeInTheirFixedOrder)
{
    auto controller = MainWindowController::makeWithWindow(nullptr);
    auto layouts = controller->allLayouts();
    ASSERT_EQ(layouts.size(), 4u);
    EXPECT_EQ(layouts[0], std::static_pointer_cast<MainWindowLayout>(controller->detailLayout()));
    EXPECT_EQ(layouts[1], std::static_pointer_cast<MainWindowLayout>(controller->overviewLayout()));
    EXPECT_EQ(layouts[2], std::static_pointer_cast<MainWindowLayout>(controller->reportsLayout()));
    EXPECT_EQ(layouts[3], std::static_pointer_cast<MainWindowLayout>(controller->teamsLayout()));
    std::vector<bool> hideable;
    for (auto const& layout : layouts)
        hideable.push_back(layout->canBeHidden());
    EXPECT_EQ(hideable, (std::vector<bool> { false, false, false, true }));
}

TEST_F(MainWindowControllerLayoutsTest, AFreshLaunchShowsFourRowsWithTheActivitiesCurrent)
{
    auto controller = loaded();
    ASSERT_EQ(controller->setUpOutcome(), MainWindowController::SetUpOutcome::Completed);
    EXPECT_EQ(rowTitles(*controller), kAllTitles);
    EXPECT_EQ(selectedRows(*controller), (kit::IndexSet { 0 }));
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->detailLayout()));
    EXPECT_EQ(rememberedIndex(), 0);
    EXPECT_EQ(controller->sidebarViewController()->delegate().get(), static_cast<SidebarViewControllerDelegate*>(controller.get()));
    EXPECT_TRUE(controller->detailLayout()->active().value());
}

TEST_F(MainWindowControllerLayoutsTest, FillingTheSidebarSwitchesNoLayout)
{
    auto window = kit::Window::make({ { 0, 0 }, { 800, 600 } });
    auto sidebar = SidebarViewController::make();
    auto list = SidebarContentController::make();
    auto content = MainWindowContentViewController::make();
    sidebar->setSidebarItem(kit::SplitViewItem::make(list, kit::SplitViewItemBehavior::Sidebar));
    sidebar->setMainItem(kit::SplitViewItem::make(content));
    sidebar->awakeFromNib();
    window->setContentViewController(sidebar);
    auto controller = MainWindowController::makeWithWindow(window);
    content->setLayout(controller->overviewLayout());

    controller->prepareSidebar();
    EXPECT_EQ(list->items().size(), 4u);
    EXPECT_EQ(list->tableView()->selectedRowIndexes(), (kit::IndexSet { 0 }));
    EXPECT_EQ(content->layout(), std::static_pointer_cast<MainWindowLayout>(controller->overviewLayout()));
    EXPECT_EQ(sidebar->delegate().get(), static_cast<SidebarViewControllerDelegate*>(controller.get()));
    // From now on a row chosen switches.
    list->tableView()->clickRow(2);
    EXPECT_EQ(content->layout(), std::static_pointer_cast<MainWindowLayout>(controller->reportsLayout()));
}

TEST_F(MainWindowControllerLayoutsTest, TheRememberedLayoutIsRestoredWhenItFitsTheVisibleOnes)
{
    struct Case {
        char const* name;
        std::optional<long long> remembered;
        std::optional<bool> restores;
        std::vector<std::string> hidden;
        long expectedRow;
    };
    Case const cases[] = {
        { "nothing stored", std::nullopt, std::nullopt, {}, 0 },
        { "the reports layout", 2, std::nullopt, {}, 2 },
        { "restoring stored as true", 1, true, {}, 1 },
        { "the teams layout", 3, std::nullopt, {}, 3 },
        { "restoring stored as false", 2, false, {}, 0 },
        { "negative", -1, std::nullopt, {}, 0 },
        { "beyond the layouts", 4, std::nullopt, {}, 0 },
        { "beyond the visible ones", 3, std::nullopt, { "TeamsLayout" }, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        for (auto key : { MainWindowController::kMostRecentLayoutIndexKey, MainWindowController::kRestoresMostRecentLayoutKey })
            preferences().removeObject(key);
        if (c.remembered)
            preferences().setInt(*c.remembered, MainWindowController::kMostRecentLayoutIndexKey);
        if (c.restores)
            preferences().setBool(*c.restores, MainWindowController::kRestoresMostRecentLayoutKey);
        storeHidden(c.hidden);

        auto controller = loaded();
        EXPECT_EQ(selectedRows(*controller), (kit::IndexSet { c.expectedRow }));
        EXPECT_EQ(current(*controller), controller->visibleLayouts()[static_cast<std::size_t>(c.expectedRow)]);
        EXPECT_EQ(rememberedIndex(), c.expectedRow);
        // The program only reads the restoring switch.
        EXPECT_EQ(preferences().getBool(MainWindowController::kRestoresMostRecentLayoutKey), c.restores);
    }
}

TEST_F(MainWindowControllerLayoutsTest, ChoosingARowMakesItsLayoutCurrentAndRemembersIt)
{
    auto controller = loaded();
    clickRow(*controller, 2);
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->reportsLayout()));
    EXPECT_EQ(rememberedIndex(), 2);
    EXPECT_FALSE(controller->detailLayout()->active().value());
    EXPECT_TRUE(controller->reportsLayout()->active().value());

    // A click below the rows clears the highlight and keeps the layout.
    clickRow(*controller, 7);
    EXPECT_TRUE(selectedRows(*controller).empty());
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->reportsLayout()));
    EXPECT_EQ(rememberedIndex(), 2);
}

TEST_F(MainWindowControllerLayoutsTest, HidingTheShownTeamsLayoutStoresItAndShowsTheActivities)
{
    storeHidden({ "Zeta", "Alpha", "Alpha" });
    auto controller = loaded();
    clickRow(*controller, 3);
    ASSERT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->teamsLayout()));

    auto sidebar = controller->sidebarViewController();
    sidebar->requestedToHideItem(controller->teamsLayout());

    EXPECT_EQ(attributesOfLast(MainWindowController::kRequestedToHideItemEvent),
        (AnalyticsWrapper::Attributes { { "layoutIdentifier", std::string("TeamsLayout") } }));
    EXPECT_EQ(preferences().getStrings(MainWindowController::kHiddenLayoutIdentifiersKey),
        (std::vector<std::string> { "Alpha", "TeamsLayout", "Zeta" }));
    EXPECT_EQ(rowTitles(*controller), (std::vector<std::string> { "Activities", "Stats", "Reports" }));
    EXPECT_EQ(selectedRows(*controller), (kit::IndexSet { 0 }));
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->detailLayout()));
    EXPECT_EQ(rememberedIndex(), 0);
}

TEST_F(MainWindowControllerLayoutsTest, HidingAnotherLayoutThanTheShownOneAlsoShowsTheFirstRow)
{
    auto controller = loaded();
    clickRow(*controller, 1);
    controller->hideLayoutItem(*controller->sidebarViewController(), controller->teamsLayout());
    EXPECT_EQ(preferences().getStrings(MainWindowController::kHiddenLayoutIdentifiersKey), (std::vector<std::string> { "TeamsLayout" }));
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->detailLayout()));
}

TEST_F(MainWindowControllerLayoutsTest, ALayoutThatCannotBeHiddenIsNeitherHiddenNorLeftOut)
{
    // A stale or hand-edited list naming every layout leaves out only the one that may be hidden.
    storeHidden({ "DetailLayout", "OverviewLayout", "ReportsLayout", "TeamsLayout" });
    auto controller = loaded();
    EXPECT_EQ(rowTitles(*controller), (std::vector<std::string> { "Activities", "Stats", "Reports" }));
    EXPECT_EQ(selectedRows(*controller), (kit::IndexSet { 0 }));

    storeHidden({ "DetailLayout" });
    EXPECT_EQ(controller->visibleLayouts(), controller->allLayouts()) << "read on every call";

    auto before = countOf(MainWindowController::kRequestedToHideItemEvent);
    controller->hideLayoutItem(*controller->sidebarViewController(), controller->overviewLayout());
    EXPECT_EQ(countOf(MainWindowController::kRequestedToHideItemEvent), before);
    EXPECT_EQ(preferences().getStrings(MainWindowController::kHiddenLayoutIdentifiersKey), (std::vector<std::string> { "DetailLayout" }));
}

TEST_F(MainWindowControllerLayoutsTest, AnItemThatIsNoLayoutIsNotHidden)
{
    struct Item : SidebarItem {
        std::string title() const override { return "Elsewhere"; }
        std::optional<kit::Image> tabBarIcon() const override { return std::nullopt; }
        bool canBeHidden() const override { return true; }
    };
    auto controller = loaded();
    controller->hideLayoutItem(*controller->sidebarViewController(), std::make_shared<Item>());
    EXPECT_EQ(countOf(MainWindowController::kRequestedToHideItemEvent), 0);
    EXPECT_EQ(preferences().object(MainWindowController::kHiddenLayoutIdentifiersKey), kit::Value());
    EXPECT_EQ(rowTitles(*controller), kAllTitles);
}

TEST_F(MainWindowControllerLayoutsTest, TheMenuTagsArePositionsAmongAllLayouts)
{
    storeHidden({ "TeamsLayout" });
    auto controller = loaded();
    clickRow(*controller, 1);
    ASSERT_EQ(rememberedIndex(), 1);

    // The hidden teams layout has no row: it is shown directly and nothing is remembered.
    EXPECT_TRUE(sendMenuAction(MainWindowController::kSelectMainWindowTabAction, 3, *controller));
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->teamsLayout()));
    EXPECT_TRUE(selectedRows(*controller).empty());
    EXPECT_EQ(rememberedIndex(), 1);

    for (long tag : { 4L, -1L }) {
        SCOPED_TRACE(tag);
        EXPECT_TRUE(sendMenuAction(MainWindowController::kSelectMainWindowTabAction, tag, *controller));
        EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->teamsLayout()));
        EXPECT_TRUE(selectedRows(*controller).empty());
        EXPECT_EQ(rememberedIndex(), 1);
    }

    sendMenuAction(MainWindowController::kSelectMainWindowTabAction, 2, *controller);
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->reportsLayout()));
    EXPECT_EQ(selectedRows(*controller), (kit::IndexSet { 2 }));
    EXPECT_EQ(rememberedIndex(), 2);
}

TEST_F(MainWindowControllerLayoutsTest, AGroupingModeIsChosenOnTheActivitiesLayout)
{
    auto controller = loaded();
    auto const& detail = controller->detailLayout();
    clickRow(*controller, 2);

    controller->selectDetailLayoutWithModeIndex(2);
    EXPECT_EQ(selectedRows(*controller), (kit::IndexSet { 0 }));
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(detail));
    EXPECT_EQ(detail->modeSegment()->selectedSegment(), 2);
    EXPECT_EQ(preferences().getInt(DetailLayout::kSelectedSectionKey), 2);
    EXPECT_EQ(detail->detailedIdentifier(), "DetailLayout.ChronologicalGrouping");
    EXPECT_EQ(detail->activeGroupingModeVariable().value(), detail->groupingModes()[2]);

    // The menu's tag is the mode index.
    clickRow(*controller, 1);
    EXPECT_TRUE(sendMenuAction(MainWindowController::kSelectDetailLayoutWithModeAction, 1, *controller));
    EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(detail));
    EXPECT_EQ(detail->detailedIdentifier(), "DetailLayout.SplitGrouping");
}

TEST_F(MainWindowControllerLayoutsTest, AModeIndexOutsideTheGroupingModesChangesNothing)
{
    auto controller = loaded();
    auto const& detail = controller->detailLayout();
    ASSERT_EQ(detail->groupingModes().size(), 3u) << "the extra modes are off by default";
    clickRow(*controller, 2);
    auto selectionsBefore = countOf(DetailLayout::kControllerSelectedEvent);

    for (long index : { 3L, -1L, 1000L }) {
        SCOPED_TRACE(index);
        controller->selectDetailLayoutWithModeIndex(index);
        EXPECT_EQ(current(*controller), std::static_pointer_cast<MainWindowLayout>(controller->reportsLayout()));
        EXPECT_EQ(detail->modeSegment()->selectedSegment(), 0);
        EXPECT_EQ(detail->detailedIdentifier(), "DetailLayout.UnifiedGrouping");
    }
    EXPECT_EQ(countOf(DetailLayout::kControllerSelectedEvent), selectionsBefore);
}

}

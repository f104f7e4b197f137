#include "Movira/mainwindow/SidebarContentController.h"

#include <gtest/gtest.h>

#include "Movira/mainwindow/SidebarItem.h"
#include "Movira/mainwindow/SidebarViewController.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Event.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Window.h"

namespace {

class Item : public SidebarItem {
public:
    Item(std::string title, bool hideable) : m_title(std::move(title)), m_hideable(hideable) { }
    std::string title() const override { return m_title; }
    std::optional<kit::Image> tabBarIcon() const override { return std::nullopt; }
    bool canBeHidden() const override { return m_hideable; }

private:
    std::string m_title;
    bool m_hideable;
};

// Records what the list tells the split view, as titles.
class RecordingDelegate : public SidebarContentControllerDelegate, public SidebarViewControllerDelegate {
public:
    void didSelectItem(std::shared_ptr<SidebarItem> const& item) override { log.push_back("select " + item->title()); }
    void requestedToHideItem(std::shared_ptr<SidebarItem> const& item) override { log.push_back("hide " + item->title()); }
    void sidebarDidSelectItem(SidebarViewController&, std::shared_ptr<SidebarItem> const& item) override { didSelectItem(item); }
    void sidebarRequestsToHideItem(SidebarViewController&, std::shared_ptr<SidebarItem> const& item) override { requestedToHideItem(item); }
    std::vector<std::string> log;
};

class SidebarContentControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list->setDelegate(delegate);
        window->setContentViewController(list);
        window->makeKeyAndOrderFront();
    }

    kit::IndexSet selection() const { return list->tableView()->selectedRowIndexes(); }
    // Opens the rows' context menu at `row` as a secondary click there would.
    std::shared_ptr<kit::Menu> openContextMenuAt(long row)
    {
        auto const& table = list->tableView();
        auto rect = table->rectOfRow(std::min(row, table->numberOfRows() - 1));
        double y = row < table->numberOfRows() ? rect.minY() + rect.height() / 2 : rect.maxY() + 50;
        table->menuForEvent(kit::Event::mouse(kit::EventType::RightMouseDown, table->convertPointToView({ rect.minX() + 5, y }, nullptr)));
        return table->menu();
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<SidebarContentController> list = SidebarContentController::make();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
    std::shared_ptr<kit::Window> window = kit::Window::make({ { 0, 0 }, { 260, 400 } });
    std::vector<std::shared_ptr<SidebarItem>> items { std::make_shared<Item>("Activities", false), std::make_shared<Item>("Stats", false),
        std::make_shared<Item>("Teams", true) };
};

TEST_F(SidebarContentControllerTest, NewItemsSelectTheFirstRowOnlyWhenThereIsOne)
{
    list->updateItems(items);
    EXPECT_EQ(list->tableView()->numberOfRows(), 3);
    EXPECT_EQ(selection(), (kit::IndexSet { 0 }));
    list->tableView()->clickRow(2);
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "select Activities", "select Teams" }));

    // The same items again: the first row is selected and chosen even though another was.
    list->updateItems(items);
    EXPECT_EQ(delegate->log.back(), "select Activities");

    delegate->log.clear();
    list->updateItems({});
    EXPECT_EQ(list->tableView()->numberOfRows(), 0);
    EXPECT_TRUE(selection().empty());
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(SidebarContentControllerTest, AtMostOneRowIsSelectedAndNoSelectionChoosesNothing)
{
    list->updateItems(items);
    auto const& table = list->tableView();
    table->setAllowsMultipleSelection(true);
    table->clickRow(1);
    table->clickRow(2, kit::ModifierFlags::Shift);
    EXPECT_EQ(selection(), (kit::IndexSet { 1 }));

    delegate->log.clear();
    list->selectItemAtIndex(std::nullopt);
    EXPECT_TRUE(selection().empty());
    list->selectItemAtIndex(7);
    EXPECT_TRUE(selection().empty());
    list->selectItemAtIndex(2);
    EXPECT_EQ(selection(), (kit::IndexSet { 2 }));
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "select Teams" }));
}

TEST_F(SidebarContentControllerTest, HideIsOfferedOnEveryRowAndEnabledOnlyWhereTheItemMayBeHidden)
{
    list->updateItems(items);
    struct Case {
        long row;
        bool enabled;
    };
    for (auto const c : { Case { 0, false }, Case { 1, false }, Case { 2, true } }) {
        SCOPED_TRACE(c.row);
        auto menu = openContextMenuAt(c.row);
        ASSERT_EQ(menu->numberOfItems(), 1u);
        auto hide = menu->itemAt(0);
        EXPECT_EQ(hide->title(), "Hide");
        EXPECT_EQ(hide->isEnabled(), c.enabled);
        EXPECT_EQ(menu->chooseItem(hide), c.enabled);
        if (menu->isOpen())
            menu->close();
    }
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "select Activities", "hide Teams" }));
    // Outside the context menu there is no clicked item to hide.
    list->hideItem();
    EXPECT_EQ(delegate->log.size(), 2u);

    auto below = openContextMenuAt(5);
    EXPECT_EQ(below->numberOfItems(), 0u);
    below->close();
}

TEST_F(SidebarContentControllerTest, TheSplitViewPassesTheRequestsOnOnlyToItsDelegate)
{
    auto sidebar = SidebarViewController::make();
    auto content = SidebarContentController::make();
    sidebar->setSidebarItem(kit::SplitViewItem::make(content, kit::SplitViewItemBehavior::Sidebar));
    sidebar->awakeFromNib();
    EXPECT_EQ(content->delegate().get(), static_cast<SidebarContentControllerDelegate*>(sidebar.get()));

    content->updateItems(items);
    sidebar->requestedToHideItem(items[2]);
    EXPECT_TRUE(delegate->log.empty()) << "no delegate yet";

    sidebar->setDelegate(std::weak_ptr<SidebarViewControllerDelegate>(delegate));
    sidebar->selectItemAtIndex(1);
    sidebar->requestedToHideItem(items[2]);
    EXPECT_EQ(delegate->log, (std::vector<std::string> { "select Stats", "hide Teams" }));
}

TEST_F(SidebarContentControllerTest, TheExtraViewControllerSitsBelowTheTable)
{
    list->view();
    auto first = std::make_shared<kit::ViewController>();
    first->setView(kit::View::make({ 0, 0, 100, 100 }));
    auto second = std::make_shared<kit::ViewController>();
    second->setView(kit::View::make({ 0, 0, 100, 100 }));

    list->setExtraViewController(first);
    EXPECT_EQ(first->parent(), list);
    EXPECT_EQ(first->view()->superview(), list->view());
    list->setExtraViewController(second);
    EXPECT_EQ(first->parent(), nullptr);
    EXPECT_EQ(first->view()->superview(), nullptr);
    EXPECT_EQ(second->view()->superview(), list->view());
    list->setExtraViewController(nullptr);
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_EQ(second->view()->superview(), nullptr);
    EXPECT_EQ(list->tableView()->superview(), list->view());
}

}

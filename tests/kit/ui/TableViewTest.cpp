#include "kit/ui/TableView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/KeyValueObserving.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TrackingArea.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

using kit::IndexSet;
using kit::TableView;

// Five rows of names; the delegate keeps the proposals it saw and the selection reports.
class NamesSource : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    long numberOfRowsInTableView(TableView&) override { return static_cast<long>(names.size()); }
    std::shared_ptr<kit::View> viewForTableColumn(TableView&, kit::TableColumn*, long row) override
    {
        return kit::TextField::make(names[static_cast<std::size_t>(row)]);
    }
    std::optional<IndexSet> selectionIndexesForProposedSelection(TableView&, IndexSet const& proposal) override
    {
        if (onlyFirstOfProposal && !proposal.empty())
            return IndexSet { *proposal.begin() };
        return std::nullopt;
    }
    void selectionDidChange(kit::Notification const&) override { ++selectionReports; }
    void sortDescriptorsDidChange(TableView&, std::vector<kit::SortDescriptor> const&) override { ++sortReports; }

    std::vector<std::string> names { "Mail", "Notes", "Safari", "Xcode", "Zoom" };
    bool onlyFirstOfProposal = false;
    int selectionReports = 0;
    int sortReports = 0;
};

// A controller whose action records the clicked row it sees.
class ListController : public kit::ViewController {
public:
    explicit ListController(std::shared_ptr<TableView> table) : m_table(std::move(table))
    {
        addAction("hideItem:", [this](std::shared_ptr<kit::Object> const&) { seenClickedRows.push_back(m_table->clickedRow()); });
    }
    std::vector<long> seenClickedRows;

private:
    std::shared_ptr<TableView> m_table;
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table->addTableColumn(kit::TableColumn::make("Name"));
        table->setDataSource(source);
        table->setDelegate(source);
        table->reloadData();
        window->contentView()->addSubview(table);
        window->makeKeyAndOrderFront();
    }
    // The middle of a row, in window coordinates.
    kit::Point pointOfRow(long row) const
    {
        auto rect = table->rectOfRow(row);
        return table->convertPointToView({ rect.minX() + 10, rect.minY() + rect.height() / 2 }, nullptr);
    }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<NamesSource> source = std::make_shared<NamesSource>();
    std::shared_ptr<TableView> table = TableView::make({ 0, 0, 200, 200 });
    std::shared_ptr<kit::Window> window = kit::Window::make({ 0, 0, 200, 200 });
};

TEST_F(TableViewTest, RowsStackDownwardsAndPointsFindThem)
{
    EXPECT_EQ(table->rectOfRow(2), (kit::Rect { 0, 38, 200, 19 }));
    EXPECT_EQ(table->rowAtPoint({ 5, 40 }), 2);
    EXPECT_EQ(table->rowAtPoint({ 5, 500 }), -1);
    EXPECT_EQ(table->rowsInRect({ 0, 20, 200, 30 }), (kit::Range { 1, 2 }));
}

TEST_F(TableViewTest, AnUnchangedSelectionPostsNothing)
{
    table->selectRowIndexes({ 1 }, false);
    EXPECT_EQ(source->selectionReports, 1);
    table->selectRowIndexes({ 1 }, false);
    table->selectRowIndexes({ 1 }, true);
    table->reloadData();
    EXPECT_EQ(source->selectionReports, 1);
    table->deselectAll();
    table->deselectAll();
    EXPECT_EQ(source->selectionReports, 2);
}

TEST_F(TableViewTest, AUsersClickGoesThroughTheDelegatesProposal)
{
    table->setAllowsMultipleSelection(true);
    source->onlyFirstOfProposal = true;
    table->clickRow(1);
    table->clickRow(3, kit::ModifierFlags::Shift);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet { 1 }));
    source->onlyFirstOfProposal = false;
    table->clickRow(3, kit::ModifierFlags::Shift);
    EXPECT_EQ(table->selectedRowIndexes(), (IndexSet { 1, 2, 3 }));
    // A click below the rows clears the selection.
    window->sendEvent(kit::Event::mouse(kit::EventType::LeftMouseDown, table->convertPointToView({ 10, 150 }, nullptr)));
    EXPECT_TRUE(table->selectedRowIndexes().empty());
}

TEST_F(TableViewTest, AContextClickSetsTheClickedRowForTheMenuActionOnTheClickedViewsChain)
{
    // The table lies in the view of the controller that answers the action.
    auto controller = std::make_shared<ListController>(table);
    auto container = kit::View::make({ 0, 0, 200, 200 });
    controller->setView(container);
    window->contentView()->addSubview(container);
    container->addSubview(table);
    auto menu = kit::Menu::make();
    auto hide = menu->addItem("Hide", "hideItem:");
    table->setMenu(menu);
    // Another view is first responder; its chain does not know the action.
    auto field = kit::TextField::make();
    window->contentView()->addSubview(field);
    window->makeFirstResponder(field);
    EXPECT_EQ(table->clickedRow(), -1);

    window->sendEvent(kit::Event::mouse(kit::EventType::RightMouseDown, pointOfRow(3)));
    EXPECT_TRUE(menu->isOpen());
    EXPECT_EQ(table->clickedRow(), 3);
    EXPECT_TRUE(hide->isEnabled());
    menu->chooseItem(hide);

    EXPECT_EQ(controller->seenClickedRows, (std::vector<long> { 3 }));
    EXPECT_EQ(table->clickedRow(), -1);
    // Outside the context menu the action has no taker.
    EXPECT_FALSE(kit::Application::shared()->sendAction("hideItem:", nullptr, nullptr));

    window->sendEvent(kit::Event::mouse(kit::EventType::RightMouseDown, pointOfRow(1)));
    menu->close();
    EXPECT_EQ(table->clickedRow(), -1);
}

TEST_F(TableViewTest, ADoubleClickSendsTheDoubleActionWithTheClickedRow)
{
    auto controller = std::make_shared<ListController>(table);
    table->setTarget(controller);
    table->setDoubleAction("hideItem:");
    window->sendEvent(kit::Event::mouse(kit::EventType::LeftMouseDown, pointOfRow(4), kit::ModifierFlags::None, 2));
    EXPECT_EQ(controller->seenClickedRows, (std::vector<long> { 4 }));
    EXPECT_EQ(table->selectedRow(), 4);
    EXPECT_EQ(table->clickedRow(), -1);
}

TEST_F(TableViewTest, AHeaderClickSortsByItsColumnAndReversesOnTheNextClick)
{
    auto column = table->tableColumns()[0];
    column->setSortDescriptorPrototype(kit::SortDescriptor { "name", true, {} });
    kit::testing::RxRecorder<std::vector<kit::SortDescriptor>> order(kit::observeKey<std::vector<kit::SortDescriptor>>(table, "sortDescriptors"));
    table->clickColumnHeader(0);
    table->clickColumnHeader(0);
    ASSERT_EQ(order.values().size(), 3u);
    EXPECT_TRUE(order.values()[0].empty());
    EXPECT_TRUE(order.values()[1][0].ascending);
    EXPECT_FALSE(order.values()[2][0].ascending);
    EXPECT_EQ(source->sortReports, 2);
}

TEST_F(TableViewTest, TheLastColumnTakesTheRoomTheOthersLeaveAndHiddenColumnsTakeNone)
{
    auto date = kit::TableColumn::make("date");
    date->setWidth(60);
    auto hidden = kit::TableColumn::make("device");
    hidden->setHidden(true);
    auto duration = kit::TableColumn::make("duration");
    table->addTableColumn(date);
    table->addTableColumn(hidden);
    table->addTableColumn(duration);
    table->tableColumns()[0]->setWidth(80);
    table->sizeLastColumnToFit();
    // 200 less 80 + 3 and 60 + 3 before it, less its own spacing.
    EXPECT_EQ(duration->width(), 200 - 83 - 63 - 3);
    EXPECT_EQ(table->columnWithIdentifier("duration"), 3);
    EXPECT_EQ(table->frameOfCellAtColumn(3, 0).minX(), 83 + 63 + 1.5);
    EXPECT_EQ(table->columnAtPoint({ 150, 5 }), 3);
    EXPECT_FALSE(table->viewAtColumn(2, 0, false));
    hidden->setHidden(false);
    EXPECT_TRUE(table->viewAtColumn(2, 0, false));
}

TEST_F(TableViewTest, ReloadingGivenRowsAsksOnlyForThem)
{
    auto before = table->viewAtColumn(0, 1, false);
    auto other = table->viewAtColumn(0, 2, false);
    source->names[1] = "Numbers";
    table->reloadDataForRowIndexes({ 1 }, { 0 });
    auto after = std::dynamic_pointer_cast<kit::TextField>(table->viewAtColumn(0, 1, false));
    ASSERT_TRUE(after);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->stringValue(), "Numbers");
    EXPECT_EQ(table->viewAtColumn(0, 2, false), other);
    EXPECT_EQ(table->rowForView(*after), 1);
}

// A view that logs what its tracking area reports.
class HoverView : public kit::View {
public:
    using View::View;
    void mouseEntered(kit::Event const&) override { log.push_back("entered"); }
    void mouseExited(kit::Event const&) override { log.push_back("exited"); }
    void mouseMoved(kit::Event const&) override { log.push_back("moved"); }
    std::vector<std::string> log;
};

TEST_F(TableViewTest, AMoveAcrossATrackingAreaReportsOneEnteredAndOneExited)
{
    auto hover = std::make_shared<HoverView>(kit::Rect { 50, 50, 40, 40 });
    window->contentView()->addSubview(hover);
    // Entered and exited, moved, active in the key window: the options 35.
    auto options = static_cast<kit::TrackingAreaOptions>(35);
    hover->addTrackingArea(kit::TrackingArea::make(hover->bounds(), options, hover));
    for (double x = 0; x <= 150; x += 10)
        window->sendEvent(kit::Event::mouse(kit::EventType::MouseMoved, { x, 70 }));
    EXPECT_EQ(hover->log, (std::vector<std::string> { "entered", "moved", "moved", "moved", "exited" }));
}

}

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/testing/ReferenceImage.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/OutlineView.h"
#include "kit/ui/Popover.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableCellView.h"
#include "kit/ui/TableColumn.h"
#include "kit/ui/TableView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace {

using kit::Appearance;
using kit::OutlineItem;
using kit::OutlineView;
using kit::TableColumn;

struct Look {
    char const* suffix;
    Appearance appearance;
};
std::vector<Look> const kLooks { { "light", Appearance::aqua() }, { "dark", Appearance::darkAqua() } };

// A cell showing one text, its label following the cell's size.
std::shared_ptr<kit::TableCellView> textCell(std::string const& text, kit::TextAlignment alignment = kit::TextAlignment::Left)
{
    auto cell = kit::TableCellView::make({ 0, 0, 100, 17 });
    auto label = kit::Label::make(text);
    label->setFrame({ 2, 0, 96, 17 });
    label->setAlignment(alignment);
    label->setAutoresizingMask(kit::AutoresizingMask::WidthSizable | kit::AutoresizingMask::HeightSizable);
    cell->addSubview(label);
    cell->setTextField(label);
    return cell;
}

struct Node {
    std::string name;
    std::string duration;
    std::vector<std::shared_ptr<Node>> children;
};

std::shared_ptr<Node> node(std::string name, std::string duration, std::vector<std::shared_ptr<Node>> children = {})
{
    return std::make_shared<Node>(Node { std::move(name), std::move(duration), std::move(children) });
}

class Tree : public kit::OutlineViewDataSource, public kit::OutlineViewDelegate {
public:
    explicit Tree(std::vector<std::shared_ptr<Node>> roots) : m_roots(std::move(roots)) { }
    static Node const& of(OutlineItem const& item) { return *static_cast<Node const*>(item.get()); }
    std::vector<std::shared_ptr<Node>> const& childrenOf(OutlineItem const& item) const { return item ? static_cast<Node*>(item.get())->children : m_roots; }
    long numberOfChildrenOfItem(OutlineView&, OutlineItem const& item) override { return static_cast<long>(childrenOf(item).size()); }
    OutlineItem child(OutlineView&, long index, OutlineItem const& item) override { return childrenOf(item)[static_cast<std::size_t>(index)]; }
    bool isItemExpandable(OutlineView&, OutlineItem const& item) override { return !of(item).children.empty(); }
    std::shared_ptr<kit::View> viewForTableColumn(OutlineView&, TableColumn* column, OutlineItem const& item) override
    {
        if (column->identifier() == "duration")
            return textCell(of(item).duration, kit::TextAlignment::Right);
        return textCell(of(item).name);
    }

private:
    std::vector<std::shared_ptr<Node>> m_roots;
};

class ViewReferenceImagesTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

std::shared_ptr<kit::ScrollView> scrolling(std::shared_ptr<kit::TableView> const& table, kit::Rect frame)
{
    auto scroll = kit::ScrollView::make(frame);
    scroll->setDocumentView(table);
    scroll->setAutoresizingMask(kit::AutoresizingMask::WidthSizable | kit::AutoresizingMask::HeightSizable);
    return scroll;
}

TEST_F(ViewReferenceImagesTest, AWindowWithAnOutlineShowsRowsGridAndSelection)
{
    auto tree = std::make_shared<Tree>(std::vector {
        node("Work", "6:10", { node("Client A", "4:05", { node("Design review", "1:30") }), node("Client B", "2:05") }),
        node("Personal", "0:45", { node("Reading", "0:45") }),
        node("Unassigned", "1:12"),
    });
    for (auto const& look : kLooks) {
        SCOPED_TRACE(look.suffix);
        auto window = kit::Window::make({ 100, 100, 320, 200 });
        window->setTitle("Activities");
        window->setAppearance(look.appearance);
        auto outline = OutlineView::make({ 0, 0, 320, 200 });
        auto name = TableColumn::make("name");
        name->setTitle("Name");
        name->setWidth(200);
        auto duration = TableColumn::make("duration");
        duration->setTitle("Duration");
        duration->setWidth(100);
        outline->addTableColumn(name);
        outline->addTableColumn(duration);
        outline->setHeaderView(nullptr);
        outline->setGridStyleMask(kit::TableViewGridLineStyle::SolidHorizontal | kit::TableViewGridLineStyle::SolidVertical);
        outline->setDataSource(tree);
        outline->setDelegate(tree);
        window->contentView()->addSubview(scrolling(outline, { 0, 0, 320, 200 }));
        outline->reloadData();
        outline->expandItem(outline->itemAtRow(0));
        outline->expandItem(outline->itemAtRow(1));
        outline->selectRowIndexes({ 2 }, false);
        auto image = window->renderedImage(2);
        ASSERT_TRUE(image.ok());
        EXPECT_TRUE(kit::testing::matchesReferenceImage(*image, std::string("views/outline-window-") + look.suffix));
    }
}

class Rows : public kit::TableViewDataSource, public kit::TableViewDelegate {
public:
    std::vector<std::vector<std::string>> rows;
    long numberOfRowsInTableView(kit::TableView&) override { return static_cast<long>(rows.size()); }
    std::shared_ptr<kit::View> viewForTableColumn(kit::TableView& table, TableColumn* column, long row) override
    {
        long c = table.columnWithIdentifier(column->identifier());
        return textCell(rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(c)]);
    }
};

TEST_F(ViewReferenceImagesTest, ATableShowsItsHeaderAboveItsRows)
{
    auto rows = std::make_shared<Rows>();
    rows->rows = { { "Mail", "2:10", "32 %" }, { "Editor", "1:45", "26 %" }, { "Browser", "1:05", "16 %" }, { "Terminal", "0:40", "10 %" } };
    for (auto const& look : kLooks) {
        SCOPED_TRACE(look.suffix);
        auto window = kit::Window::make({ 100, 100, 300, 150 });
        window->setTitle("Applications");
        window->setAppearance(look.appearance);
        auto table = kit::TableView::make({ 0, 0, 300, 150 });
        for (auto [identifier, title, width] : { std::tuple { "app", "Application", 140.0 }, { "time", "Time", 70.0 }, { "share", "Share", 70.0 } }) {
            auto column = TableColumn::make(identifier);
            column->setTitle(title);
            column->setWidth(width);
            column->setSortDescriptorPrototype(kit::SortDescriptor { identifier, true, {} });
            table->addTableColumn(column);
        }
        table->setUsesAlternatingRowBackgroundColors(true);
        table->setDataSource(rows);
        table->setDelegate(rows);
        table->setSortDescriptors({ kit::SortDescriptor { "time", false, {} } });
        window->contentView()->addSubview(scrolling(table, { 0, 0, 300, 150 }));
        table->reloadData();
        table->selectRowIndexes({ 1 }, false);
        auto image = window->renderedImage(2);
        ASSERT_TRUE(image.ok());
        EXPECT_TRUE(kit::testing::matchesReferenceImage(*image, std::string("views/table-with-header-") + look.suffix));
    }
}

TEST_F(ViewReferenceImagesTest, AnAlertWithASuppressionCheckbox)
{
    for (auto const& look : kLooks) {
        SCOPED_TRACE(look.suffix);
        auto alert = kit::Alert::make();
        alert->setMessageText("Movira cannot read the window titles");
        alert->setInformativeText("Allow accessibility access in the settings so that the tracker can tell documents apart.");
        alert->addButton("Open Settings");
        alert->addButton("Cancel");
        alert->setShowsSuppressionButton(true);
        alert->suppressionButton()->setState(kit::ControlStateValue::On);
        auto panel = alert->makePanel();
        panel->setAppearance(look.appearance);
        auto image = panel->renderedImage(2);
        ASSERT_TRUE(image.ok());
        EXPECT_TRUE(kit::testing::matchesReferenceImage(*image, std::string("views/alert-with-suppression-") + look.suffix));
    }
}

TEST_F(ViewReferenceImagesTest, APopoverPointsAtItsButton)
{
    for (auto const& look : kLooks) {
        SCOPED_TRACE(look.suffix);
        auto window = kit::Window::make({ 200, 300, 300, 120 });
        window->setAppearance(look.appearance);
        auto anchor = kit::Button::make("Details");
        anchor->setFrame({ 110, 40, 80, 21 });
        window->contentView()->addSubview(anchor);
        window->makeKeyAndOrderFront();

        auto content = std::make_shared<kit::ViewController>();
        auto view = kit::View::make({ 0, 0, 220, 90 });
        auto title = kit::Label::make("Today");
        title->setFont(kit::Font::boldSystemFont(13));
        title->setFrame({ 16, 56, 188, 18 });
        view->addSubview(title);
        auto detail = kit::Label::wrapping("Tracked 6 h 10 min in 14 applications.");
        detail->setFrame({ 16, 16, 188, 34 });
        view->addSubview(detail);
        content->setView(view);
        auto popover = kit::Popover::make();
        popover->setContentViewController(content);
        popover->setAppearance(look.appearance);
        popover->showRelativeToRect({}, anchor, kit::RectEdge::MinY);
        auto image = popover->renderedImage(2);
        ASSERT_TRUE(image.ok());
        EXPECT_EQ(image->pixelHeight(), 2 * (90 + static_cast<int>(kit::Popover::kArrowHeight)));
        EXPECT_TRUE(kit::testing::matchesReferenceImage(*image, std::string("views/popover-") + look.suffix));
        popover->close();
    }
}

}

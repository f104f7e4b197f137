#include "kit/ui/OutlineView.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/OutlineDataSourceChecker.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"
#include "kit/ui/Image.h"
#include "kit/ui/Label.h"
#include "kit/ui/ScrollView.h"

namespace {

using kit::OutlineItem;
using kit::OutlineView;

// A named node of a small tree: the item type of the test data source.
struct Node {
    std::string name;
    std::vector<std::shared_ptr<Node>> children;
};

std::shared_ptr<Node> node(std::string name, std::vector<std::shared_ptr<Node>> children = {})
{
    return std::make_shared<Node>(Node { std::move(name), std::move(children) });
}

std::string nameOf(OutlineItem const& item)
{
    return item ? static_cast<Node*>(item.get())->name : std::string("(root)");
}

// Serves a tree of nodes and keeps every delegate call it hears.
class TreeSource : public kit::OutlineViewDataSource, public kit::OutlineViewDelegate {
public:
    explicit TreeSource(std::vector<std::shared_ptr<Node>> roots) : root(node("root", std::move(roots))) { }

    Node& nodeOf(OutlineItem const& item) { return item ? *static_cast<Node*>(item.get()) : *root; }

    long numberOfChildrenOfItem(OutlineView&, OutlineItem const& item) override
    {
        ++childCountQuestions;
        return static_cast<long>(nodeOf(item).children.size()) + (item ? 0 : extraChildren);
    }
    OutlineItem child(OutlineView&, long index, OutlineItem const& item) override
    {
        auto& children = nodeOf(item).children;
        if (index < 0 || index >= static_cast<long>(children.size()))
            return nullptr;
        return children[static_cast<std::size_t>(index)];
    }
    bool isItemExpandable(OutlineView&, OutlineItem const& item) override { return !nodeOf(item).children.empty(); }
    std::optional<kit::Value> persistentObjectForItem(OutlineView&, OutlineItem const& item) override { return kit::Value(nameOf(item)); }
    OutlineItem itemForPersistentObject(OutlineView&, kit::Value const& value) override
    {
        auto name = value.asText();
        std::function<OutlineItem(Node&)> find = [&](Node& n) -> OutlineItem {
            for (auto const& c : n.children) {
                if (name && c->name == *name)
                    return c;
                if (auto found = find(*c))
                    return found;
            }
            return nullptr;
        };
        return find(*root);
    }

    std::shared_ptr<kit::View> viewForTableColumn(OutlineView& outline, kit::TableColumn*, OutlineItem const& item) override
    {
        auto cell = std::dynamic_pointer_cast<kit::Label>(outline.makeViewWithIdentifier("Cell"));
        if (cell)
            cell->setStringValue(nameOf(item));
        return cell;
    }
    void itemDidExpand(OutlineView& outline, OutlineItem const& item) override
    {
        log.push_back("expanded " + nameOf(item));
        if (auto chained = expandAlong.find(nameOf(item)); chained != expandAlong.end())
            outline.expandItem(itemForPersistentObject(outline, kit::Value(chained->second)));
    }
    void itemDidCollapse(OutlineView&, OutlineItem const& item) override { log.push_back("collapsed " + nameOf(item)); }
    void selectionDidChange(kit::Notification const&) override { log.push_back("selection"); }

    std::shared_ptr<Node> root;
    long extraChildren = 0;
    int childCountQuestions = 0;
    std::vector<std::string> log;
    // Expanding the key expands the value from inside the did-expand callback.
    std::map<std::string, std::string> expandAlong;
};

class OutlineViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        source = std::make_shared<TreeSource>(std::vector { node("Work", { node("Client A", { node("Design") }), node("Client B") }),
            node("Private", { node("Sport") }), node("Inbox") });
        outline->addTableColumn(kit::TableColumn::make("Name"));
        outline->registerViewFactory("Cell", [this] {
            ++cellsMade;
            return kit::Label::make();
        });
        outline->setDataSource(source);
        outline->setDelegate(source);
        outline->reloadData();
    }

    std::vector<std::string> rowNames() const
    {
        std::vector<std::string> names;
        for (long row = 0; row < outline->numberOfRows(); ++row)
            names.push_back(std::string(static_cast<std::size_t>(outline->levelForRow(row)) * 2, ' ') + nameOf(outline->itemAtRow(row)));
        return names;
    }
    OutlineItem item(std::string const& name) { return source->itemForPersistentObject(*outline, kit::Value(name)); }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::TemporaryHome home;
    std::shared_ptr<TreeSource> source;
    std::shared_ptr<OutlineView> outline = OutlineView::make({ 0, 0, 200, 400 });
    int cellsMade = 0;
};

TEST_F(OutlineViewTest, ShowsTheRootChildrenAndOpensItemsOnExpansion)
{
    EXPECT_EQ(rowNames(), (std::vector<std::string> { "Work", "Private", "Inbox" }));
    EXPECT_EQ(outline->rowForItem(item("Client A")), -1);

    outline->expandItem(item("Work"));
    outline->expandItem(item("Client A"));
    EXPECT_EQ(rowNames(), (std::vector<std::string> { "Work", "  Client A", "    Design", "  Client B", "Private", "Inbox" }));
    EXPECT_EQ(outline->parentForItem(item("Design")), item("Client A"));
    EXPECT_EQ(outline->childIndexForItem(item("Client B")), 1);
    // The outline column indents each level.
    EXPECT_EQ(outline->frameOfCellAtColumn(0, 2).minX() - outline->frameOfCellAtColumn(0, 0).minX(), 32);
    EXPECT_EQ(source->log, (std::vector<std::string> { "expanded Work", "expanded Client A" }));

    outline->collapseItem(item("Work"));
    EXPECT_EQ(rowNames(), (std::vector<std::string> { "Work", "Private", "Inbox" }));
    // Collapsing keeps the inner expansion for the next time the parent opens.
    outline->expandItem(item("Work"));
    EXPECT_EQ(outline->rowForItem(item("Design")), 2);
}

TEST_F(OutlineViewTest, AnExpansionFromInsideTheDidExpandCallbackTakesEffect)
{
    source->expandAlong["Work"] = "Client A";
    int posted = 0;
    kit::DisposeBag observation;
    kit::NotificationCenter::defaultCenter()
        .addObserver(OutlineView::kItemDidExpandNotification, [&](kit::Notification const&) { ++posted; }, outline.get())
        .disposedBy(observation);

    outline->expandItem(item("Work"));

    EXPECT_EQ(rowNames(), (std::vector<std::string> { "Work", "  Client A", "    Design", "  Client B", "Private", "Inbox" }));
    EXPECT_EQ(source->log, (std::vector<std::string> { "expanded Work", "expanded Client A" }));
    EXPECT_EQ(posted, 2);
}

TEST_F(OutlineViewTest, ExpandingWithChildrenOpensTheWholeSubtreeAndCollapsingWithChildrenClosesIt)
{
    outline->expandItem(nullptr, true);
    EXPECT_EQ(outline->numberOfRows(), 7);
    outline->collapseItem(item("Work"), true);
    outline->expandItem(item("Work"));
    EXPECT_EQ(outline->rowForItem(item("Design")), -1);
}

TEST_F(OutlineViewTest, SelectionFollowsItsItemsThroughReloadsAndPostsOnlyRealChanges)
{
    outline->expandItem(item("Work"));
    outline->selectRowIndexes({ outline->rowForItem(item("Private")) }, false);
    source->log.clear();

    outline->selectRowIndexes({ outline->rowForItem(item("Private")) }, false);
    outline->reloadData();
    EXPECT_TRUE(source->log.empty()) << "an unchanged selection posts nothing";

    // Collapsing moves the selected item up a few rows: still the same item, so the rows change.
    outline->collapseItem(item("Work"));
    EXPECT_EQ(outline->itemAtRow(outline->selectedRow()), item("Private"));
    EXPECT_EQ(source->log, (std::vector<std::string> { "selection", "collapsed Work" }));

    // A selected item hidden by a collapse leaves the selection.
    outline->expandItem(item("Work"));
    outline->selectRowIndexes({ outline->rowForItem(item("Client B")) }, false);
    outline->collapseItem(item("Work"));
    EXPECT_TRUE(outline->selectedRowIndexes().empty());
}

TEST_F(OutlineViewTest, AutosavedExpansionComesBackInANewOutline)
{
    outline->setAutosaveExpandedItems(true);
    outline->setAutosaveName("Projects");
    outline->expandItem(item("Work"));
    outline->expandItem(item("Client A"));
    outline->expandItem(item("Private"));
    outline->collapseItem(item("Private"));

    auto stored = kit::UserDefaults::standard()->arrayForKey("NSOutlineView Items Projects");
    ASSERT_TRUE(stored);
    EXPECT_EQ(*stored, (kit::Value::Array { kit::Value("Work"), kit::Value("Client A") }));

    auto again = OutlineView::make({ 0, 0, 200, 400 });
    again->setDataSource(source);
    again->reloadData();
    again->setAutosaveExpandedItems(true);
    again->setAutosaveName("Projects");
    EXPECT_EQ(again->rowForItem(item("Design")), 2);
}

TEST_F(OutlineViewTest, CellsOfRowsThatGoAwayAreReused)
{
    EXPECT_EQ(cellsMade, 3);
    outline->reloadData();
    EXPECT_EQ(cellsMade, 3);
    outline->expandItem(item("Work"));
    EXPECT_EQ(cellsMade, 5);
    EXPECT_EQ(kit::describe(*outline),
        "OutlineView rows=5\n"
        "  TableRowView\n    Label #Cell \"Work\"\n"
        "  TableRowView\n    Label #Cell \"Client A\"\n"
        "  TableRowView\n    Label #Cell \"Client B\"\n"
        "  TableRowView\n    Label #Cell \"Private\"\n"
        "  TableRowView\n    Label #Cell \"Inbox\"\n");
}

TEST_F(OutlineViewTest, InAScrollViewOnlyTheVisibleRowsArePlaced)
{
    auto scroll = kit::ScrollView::make({ 0, 0, 200, 38 });
    outline->setHeaderView(nullptr);
    scroll->setDocumentView(outline);
    outline->expandItem(nullptr, true);
    // 19 points a row: two rows show.
    EXPECT_TRUE(outline->viewAtColumn(0, 0, false));
    EXPECT_TRUE(outline->viewAtColumn(0, 1, false));
    EXPECT_FALSE(outline->viewAtColumn(0, 5, false));
    outline->scrollRowToVisible(5);
    EXPECT_FALSE(outline->viewAtColumn(0, 0, false));
    EXPECT_TRUE(outline->viewAtColumn(0, 5, false));
    EXPECT_TRUE(outline->viewAtColumn(0, 6, true));
    EXPECT_FALSE(outline->viewAtColumn(0, 7, true));
}

TEST(OutlineDataSourceChecker, PassesASoundTreeAndCatchesAChildCountItCannotDeliver)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    auto sound = std::make_shared<TreeSource>(std::vector { node("A", { node("A1"), node("A2", { node("A2x") }) }), node("B") });
    EXPECT_EQ(kit::testing::OutlineDataSourceChecker(sound).check(), std::vector<std::string> {});

    auto broken = std::make_shared<TreeSource>(std::vector { node("A", { node("A1") }), node("B") });
    broken->extraChildren = 1;
    auto problems = kit::testing::OutlineDataSourceChecker(broken).check();
    ASSERT_FALSE(problems.empty());
    EXPECT_EQ(problems.front(), "child 2 of the root is missing (the root counts 3)");
}

TEST(OutlineDataSourceChecker, CatchesAnItemListedUnderItself)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    auto looping = std::make_shared<TreeSource>(std::vector { node("A") });
    looping->root->children[0]->children.push_back(looping->root->children[0]);
    auto problems = kit::testing::OutlineDataSourceChecker(looping).check();
    // The loop holds itself; it is cut before any check can stop the test.
    looping->root->children[0]->children.clear();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "child 0 of child 0 of the root is one of its own ancestors");
}

}

namespace {

// Draws its own separators and grid without calling the base class.
class PlainRowView : public kit::TableRowView {
public:
    void drawSeparatorInRect(kit::Rect rect) override { ownSeparators.push_back(rect); }
    std::vector<kit::Rect> ownSeparators;
};

class PlainOutline : public OutlineView {
public:
    void drawGridInClipRect(kit::Rect rect) override { ownGrid.push_back(rect); }
    std::vector<kit::Rect> ownGrid;
};

class PlainRows : public TreeSource {
public:
    using TreeSource::TreeSource;
    std::shared_ptr<kit::TableRowView> rowViewForItem(OutlineView&, OutlineItem const&) override
    {
        auto row = std::make_shared<PlainRowView>();
        rows.push_back(row);
        return row;
    }
    std::vector<std::shared_ptr<PlainRowView>> rows;
};

TEST(OutlineViewDrawing, OverriddenHooksAreCalledEachTimeTheOutlineDrawsAndTheBaseRecordsNothing)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    auto source = std::make_shared<PlainRows>(std::vector { node("A"), node("B") });
    auto outline = std::make_shared<PlainOutline>();
    outline->setFrame({ 0, 0, 100, 100 });
    outline->addTableColumn(kit::TableColumn::make("Name"));
    outline->setDataSource(source);
    outline->setDelegate(source);
    outline->ownGrid.clear();
    outline->reloadData();
    ASSERT_EQ(source->rows.size(), 2u);
    EXPECT_EQ(outline->ownGrid, (std::vector<kit::Rect> { { 0, 0, 100, 100 } }));
    EXPECT_TRUE(outline->drawnGridRects().empty());
    EXPECT_EQ(source->rows[1]->ownSeparators, (std::vector<kit::Rect> { { 0, 18, 100, 1 } }));
    EXPECT_TRUE(source->rows[1]->drawnSeparatorRects().empty());

    outline->display();
    EXPECT_EQ(outline->ownGrid.size(), 2u);
    EXPECT_EQ(source->rows[0]->ownSeparators.size(), 2u);
}

TEST(OutlineViewDrawing, TheBaseHooksRecordWhatTheyWouldDraw)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    auto source = std::make_shared<TreeSource>(std::vector { node("A") });
    auto outline = OutlineView::make({ 0, 0, 80, 50 });
    outline->addTableColumn(kit::TableColumn::make("Name"));
    outline->setDataSource(source);
    outline->reloadData();
    EXPECT_EQ(outline->drawnGridRects(), (std::vector<kit::Rect> { { 0, 0, 80, 50 } }));
    EXPECT_EQ(outline->rowViewAtRow(0, false)->drawnSeparatorRects(), (std::vector<kit::Rect> { { 0, 18, 80, 1 } }));
}

// Counts the pixels of an image drawn in exactly `color`.
long pixelsOfColor(kit::Image const& image, kit::Image::Pixel color)
{
    long count = 0;
    for (int y = 0; y < image.pixelHeight(); ++y)
        for (int x = 0; x < image.pixelWidth(); ++x)
            count += image.pixelAt(x, y) == color;
    return count;
}

class SilentGridOutline : public OutlineView {
public:
    void drawGridInClipRect(kit::Rect) override { }
};

class SilentSeparatorRow : public kit::TableRowView {
public:
    void drawSeparatorInRect(kit::Rect) override { }
};

class SilentRows : public TreeSource {
public:
    using TreeSource::TreeSource;
    std::shared_ptr<kit::TableRowView> rowViewForItem(OutlineView&, OutlineItem const&) override { return std::make_shared<SilentSeparatorRow>(); }
};

TEST(OutlineViewDrawing, AnOutlineWhoseGridHookDrawsNothingShowsNoGridInItsImage)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::Image::Pixel const red { 255, 0, 0, 255 };
    auto render = [&](std::shared_ptr<OutlineView> const& outline, std::shared_ptr<TreeSource> const& source) {
        outline->setFrame({ 0, 0, 100, 120 });
        outline->addTableColumn(kit::TableColumn::make("Name"));
        outline->setGridStyleMask(kit::TableViewGridLineStyle::SolidHorizontal);
        outline->setGridColor(kit::Color::rgb(1, 0, 0));
        outline->setDataSource(source);
        outline->setDelegate(source);
        outline->reloadData();
        auto image = outline->renderedImage(1);
        EXPECT_TRUE(image.ok());
        return image.ok() ? pixelsOfColor(*image, red) : -1;
    };
    auto tree = [] { return std::vector { node("A"), node("B"), node("C") }; };
    // The base draws a line under each of the three rows and goes on below them.
    long base = render(OutlineView::make(), std::make_shared<TreeSource>(tree()));
    EXPECT_GE(base, 100 * 6);
    // Without the grid only the rows' own separators are left, one under each row.
    EXPECT_EQ(render(std::make_shared<SilentGridOutline>(), std::make_shared<TreeSource>(tree())), 100 * 3);
    EXPECT_EQ(render(std::make_shared<SilentGridOutline>(), std::make_shared<SilentRows>(tree())), 0);
}

}

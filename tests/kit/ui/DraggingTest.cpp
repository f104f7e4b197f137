#include "kit/ui/Dragging.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/foundation/Pasteboard.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/OutlineView.h"
#include "kit/ui/Window.h"

namespace {

constexpr auto kRowType = "info.quenfold.test.row";

// A drop target that takes copies of text and logs each call.
class Bin : public kit::View {
public:
    explicit Bin(kit::Rect frame) : View(frame) { registerForDraggedTypes({ kit::kPasteboardTypeString }); }
    kit::DragOperation draggingEntered(kit::DraggingInfo const& info) override
    {
        log.push_back("entered");
        return info.draggingSourceOperationMask() & kit::DragOperation::Copy;
    }
    void draggingExited(kit::DraggingInfo const&) override { log.push_back("exited"); }
    bool performDragOperation(kit::DraggingInfo const& info) override
    {
        log.push_back("perform " + info.draggingPasteboard()->stringForType(kit::kPasteboardTypeString).value_or("?"));
        return true;
    }
    std::vector<std::string> log;
};

// A flat list of names that reorders itself by dragging.
class Names : public kit::OutlineViewDataSource {
public:
    long numberOfChildrenOfItem(kit::OutlineView&, kit::OutlineItem const& item) override { return item ? 0 : static_cast<long>(names.size()); }
    kit::OutlineItem child(kit::OutlineView&, long index, kit::OutlineItem const&) override { return names[static_cast<std::size_t>(index)]; }
    bool writeItems(kit::OutlineView&, std::vector<kit::OutlineItem> const& items, kit::Pasteboard& pasteboard) override
    {
        std::string text;
        for (auto const& item : items)
            text += *static_cast<std::string*>(item.get()) + ";";
        return pasteboard.setString(text, kRowType);
    }
    kit::DragOperation validateDrop(kit::OutlineView&, kit::DraggingInfo const& info, kit::OutlineItem const& item, long childIndex) override
    {
        proposals.push_back((item ? *static_cast<std::string*>(item.get()) : std::string("root")) + " " + std::to_string(childIndex));
        return info.draggingSourceOperationMask() & kit::DragOperation::Move;
    }
    bool acceptDrop(kit::OutlineView&, kit::DraggingInfo const& info, kit::OutlineItem const& item, long childIndex) override
    {
        accepted = info.draggingPasteboard()->stringForType(kRowType).value_or("") + " to " + (item ? "item" : "root") + " "
            + std::to_string(childIndex);
        return true;
    }
    std::vector<std::shared_ptr<std::string>> names { std::make_shared<std::string>("A"), std::make_shared<std::string>("B"),
        std::make_shared<std::string>("C") };
    std::vector<std::string> proposals;
    std::string accepted;
};

class DraggingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Pasteboard::resetForTesting();
        window->contentView()->addSubview(bin);
    }
    void TearDown() override { kit::Pasteboard::resetForTesting(); }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Window> window = kit::Window::make({ 0, 0, 400, 300 });
    std::shared_ptr<Bin> bin = std::make_shared<Bin>(kit::Rect { 300, 0, 100, 100 });
};

TEST_F(DraggingTest, ATargetHearsEnteredExitedAndTheDropOfTheTypesItRegistered)
{
    kit::DraggingSession session(kit::DragOperation::Copy | kit::DragOperation::Move, {});
    session.pasteboard()->clearContents();
    session.pasteboard()->setString("report.pdf", kit::kPasteboardTypeString);
    EXPECT_EQ(session.moveTo(window, { 10, 10 }), kit::DragOperation::None);
    EXPECT_EQ(session.moveTo(window, { 310, 10 }), kit::DragOperation::Copy);
    session.moveTo(window, { 10, 10 });
    session.moveTo(window, { 320, 20 });
    EXPECT_EQ(session.destination(), bin);
    EXPECT_TRUE(session.drop());
    EXPECT_EQ(bin->log, (std::vector<std::string> { "entered", "exited", "entered", "perform report.pdf" }));
}

TEST_F(DraggingTest, AViewIgnoresADragOfTypesItDidNotRegister)
{
    kit::DraggingSession session(kit::DragOperation::Every, {});
    session.pasteboard()->clearContents();
    session.pasteboard()->setString("x", kRowType);
    EXPECT_EQ(session.moveTo(window, { 310, 10 }), kit::DragOperation::None);
    EXPECT_FALSE(session.drop());
    EXPECT_TRUE(bin->log.empty());
}

TEST_F(DraggingTest, OutlineRowsDragOntoAnItemOrBetweenRowsWithTheProposedItemAndChildIndex)
{
    auto names = std::make_shared<Names>();
    auto outline = kit::OutlineView::make({ 0, 0, 200, 300 });
    outline->addTableColumn(kit::TableColumn::make("Name"));
    outline->registerForDraggedTypes({ kRowType });
    outline->setDataSource(names);
    outline->reloadData();
    window->contentView()->addSubview(outline);
    auto point = [&](long row, double fraction) {
        auto rect = outline->rectOfRow(row);
        return outline->convertPointToView({ 10, rect.minY() + rect.height() * fraction }, nullptr);
    };

    auto session = outline->dragItems({ names->names[2] });
    ASSERT_TRUE(session);
    EXPECT_EQ(session->moveTo(window, point(1, 0.5)), kit::DragOperation::Move);
    session->moveTo(window, point(1, 0.1));
    session->moveTo(window, { 10, 10 });
    EXPECT_EQ(names->proposals, (std::vector<std::string> { "B -1", "root 1", "root 3" }));
    // The Option key narrows the drag to a copy, which this list refuses.
    EXPECT_EQ(session->moveTo(window, point(0, 0.5), kit::ModifierFlags::Option), kit::DragOperation::None);
    session->moveTo(window, point(0, 0.1));
    EXPECT_TRUE(session->drop());
    EXPECT_EQ(names->accepted, "C; to root 0");
}

}

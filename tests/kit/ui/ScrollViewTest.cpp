#include "kit/ui/ScrollView.h"

#include <gtest/gtest.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"
#include "kit/ui/TableView.h"

namespace {

// A flipped document, as a scrolling container uses.
class FlippedView : public kit::View {
public:
    using View::View;
    bool isFlipped() const override { return true; }
};

class ScrollViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::ScrollView> scroll = kit::ScrollView::make({ 0, 0, 200, 100 });
};

TEST_F(ScrollViewTest, TheClipViewShowsPartOfTheDocumentAndKeepsTheScrollInsideIt)
{
    auto document = std::make_shared<FlippedView>(kit::Rect { 0, 0, 200, 400 });
    scroll->setDocumentView(document);
    EXPECT_EQ(scroll->documentVisibleRect(), (kit::Rect { 0, 0, 200, 100 }));

    int notices = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(
        kit::ClipView::kBoundsDidChangeNotification, [&](kit::Notification const&) { ++notices; }, scroll->contentView().get());
    scroll->scrollToPoint({ 0, 150 });
    EXPECT_EQ(scroll->documentVisibleRect(), (kit::Rect { 0, 150, 200, 100 }));
    scroll->scrollToPoint({ 0, 1000 });
    EXPECT_EQ(scroll->scrollPosition(), (kit::Point { 0, 300 }));
    scroll->scrollToPoint({ 0, 300 });
    EXPECT_EQ(notices, 2);

    document->setFrameSize({ 200, 120 });
    scroll->contentView()->layout();
    EXPECT_EQ(scroll->scrollPosition(), (kit::Point { 0, 20 }));
    EXPECT_EQ(kit::describe(*scroll), "ScrollView\n  ClipView scrolled=(0 20)\n    View\n");
}

TEST_F(ScrollViewTest, ContentInsetsAndATableHeaderShrinkTheClipView)
{
    scroll->setContentInsets({ 10, 0, 5, 0 });
    EXPECT_EQ(scroll->contentView()->frame(), (kit::Rect { 0, 5, 200, 85 }));
    auto table = kit::TableView::make();
    scroll->setDocumentView(table);
    EXPECT_EQ(scroll->contentView()->frame(), (kit::Rect { 0, 5, 200, 57 }));
    EXPECT_EQ(table->headerView()->frame(), (kit::Rect { 0, 62, 200, 28 }));
    table->setHeaderView(nullptr);
    EXPECT_EQ(scroll->contentView()->frame(), (kit::Rect { 0, 5, 200, 85 }));
    // A table fills at least the visible height.
    EXPECT_EQ(table->frame().height(), 85);
    scroll->setVerticalScrollElasticity(kit::ScrollElasticity::None);
    EXPECT_EQ(static_cast<long>(scroll->verticalScrollElasticity()), 1);
}

TEST_F(ScrollViewTest, ADocumentPinnedToTheClipViewFollowsItsWidth)
{
    auto document = std::make_shared<FlippedView>();
    scroll->setDocumentView(document);
    kit::constrainToSuperviewEdges(document, kit::Edges::Leading | kit::Edges::Trailing);
    document->topAnchor().constraintEqualTo(scroll->topAnchor())->setActive(true);
    document->heightAnchor().constraintEqualToConstant(300)->setActive(true);
    scroll->setFrameSize({ 250, 100 });
    EXPECT_EQ(document->frame().width(), 250);
    EXPECT_EQ(document->frame().height(), 300);
}

}

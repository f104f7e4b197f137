#include "kit/ui/SplitViewController.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using kit::SplitViewItem;

// Makes the divider after the main pane fixed, as a program would.
class ThreePanes : public kit::SplitViewController {
public:
    kit::Rect effectiveRectForDrawnRect(kit::SplitView& split, kit::Rect proposed, kit::Rect drawn, long divider) override
    {
        if (divider == 0)
            return SplitViewController::effectiveRectForDrawnRect(split, proposed, drawn, divider);
        return {};
    }
};

std::shared_ptr<kit::ViewController> pane(double width)
{
    auto controller = std::make_shared<kit::ViewController>();
    controller->setView(kit::View::make({ 0, 0, width, 100 }));
    return controller;
}

class SplitViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        sidebar->setMinimumThickness(260);
        sidebar->setCanCollapse(false);
        main->setMinimumThickness(400);
        right->setHoldingPriority(260);
        controller->addSplitViewItem(sidebar);
        controller->addSplitViewItem(main);
        controller->addSplitViewItem(right);
        controller->view()->setFrame({ 0, 0, 1000, 600 });
    }
    double width(std::shared_ptr<SplitViewItem> const& item) { return item->viewController()->view()->frame().width(); }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::testing::TemporaryHome home;
    std::shared_ptr<ThreePanes> controller = std::make_shared<ThreePanes>();
    std::shared_ptr<SplitViewItem> sidebar = SplitViewItem::make(pane(280), kit::SplitViewItemBehavior::Sidebar);
    std::shared_ptr<SplitViewItem> main = SplitViewItem::make(pane(500));
    std::shared_ptr<SplitViewItem> right = SplitViewItem::make(pane(200));
};

TEST_F(SplitViewControllerTest, TheMainPaneTakesTheResizeAndPanesKeepTheirMinimums)
{
    EXPECT_EQ(width(sidebar), 280);
    EXPECT_EQ(width(right), 200);
    EXPECT_EQ(width(main), 1000 - 280 - 200 - 2);
    controller->view()->setFrameSize({ 700, 600 });
    EXPECT_EQ(width(main), 400);
    EXPECT_EQ(width(sidebar) + width(right), 700 - 400 - 2);

    controller->splitView()->setPosition(100, 0);
    EXPECT_EQ(width(sidebar), 260);
}

TEST_F(SplitViewControllerTest, CollapsingHidesAPaneAndGivesItsRoomAway)
{
    right->setCollapsed(true);
    EXPECT_TRUE(right->viewController()->view()->isHidden());
    EXPECT_EQ(width(main), 1000 - 280 - 1);
    right->setCollapsed(false);
    EXPECT_EQ(width(right), 200);
}

TEST_F(SplitViewControllerTest, OnlyTheFirstDividerCanBeDragged)
{
    EXPECT_TRUE(controller->splitView()->dragDivider(0, 300));
    EXPECT_EQ(width(sidebar), 300);
    EXPECT_FALSE(controller->splitView()->dragDivider(1, 500));
    EXPECT_EQ(width(right), 200);
}

TEST_F(SplitViewControllerTest, CollapsedStatesComeBackUnderTheAutosaveName)
{
    controller->splitView()->setAutosaveName("Main");
    right->setCollapsed(true);
    controller->splitView()->setPosition(320, 0);

    auto again = std::make_shared<ThreePanes>();
    auto s = SplitViewItem::make(pane(280), kit::SplitViewItemBehavior::Sidebar);
    auto m = SplitViewItem::make(pane(500));
    auto r = SplitViewItem::make(pane(200));
    for (auto const& item : { s, m, r })
        again->addSplitViewItem(item);
    again->view()->setFrame({ 0, 0, 1000, 600 });
    again->splitView()->setAutosaveName("Main");
    EXPECT_TRUE(r->isCollapsed());
    EXPECT_EQ(s->viewController()->view()->frame().width(), 320);

    kit::UserDefaults::standard()->set("NSSplitView Subview Frames Broken", kit::Value(kit::Value::Array { kit::Value("garbage") }));
    again->splitView()->setAutosaveName("Broken");
    EXPECT_TRUE(r->isCollapsed());
}

}

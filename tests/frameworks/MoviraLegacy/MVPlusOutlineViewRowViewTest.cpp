#include "frameworks/MoviraLegacy/MVPlusOutlineViewRowView.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Event.h"
#include "kit/ui/Image.h"
#include "kit/ui/Window.h"

namespace {

class MVPlusOutlineViewRowViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

}

TEST_F(MVPlusOutlineViewRowViewTest, AClickOnTheShownPlusButtonRunsTheBlock)
{
    auto window = kit::Window::make({ 0, 0, 240, 100 });
    auto row = MVPlusOutlineViewRowView::make({ 0, 60, 240, 24 });
    window->contentView()->addSubview(row);
    window->makeKeyAndOrderFront();
    int clicks = 0;
    row->plusClickedBlock = [&] { ++clicks; };
    auto click = [&](kit::Point down, kit::Point up) {
        window->sendEvent(kit::Event::mouse(kit::EventType::LeftMouseDown, down));
        window->sendEvent(kit::Event::mouse(kit::EventType::LeftMouseUp, up));
    };
    // The button's middle, in the window: 6 + 7 points in from the right, the row's middle.
    kit::Point onButton { 240 - 6 - 7, 72 };

    click(onButton, onButton);
    EXPECT_EQ(clicks, 0) << "hidden buttons take no clicks";
    EXPECT_TRUE(row->plusIconRect().isEmpty());

    row->setShouldDisplayPlusIcon(true);
    EXPECT_EQ(row->plusIconRect(), (kit::Rect { 240 - 6 - 14, 5, 14, 14 }));
    click(onButton, onButton);
    EXPECT_EQ(clicks, 1);
    click({ 40, 72 }, { 40, 72 });
    EXPECT_EQ(clicks, 1) << "elsewhere on the row";
    click(onButton, { 40, 72 });
    EXPECT_EQ(clicks, 1) << "dragged off the button before letting go";
    row->plusClickedBlock = nullptr;
    click(onButton, onButton);
    EXPECT_EQ(clicks, 1);

    EXPECT_EQ(MVPlusOutlineViewRowView::plusIconSize(), 14 + 2 * 6);
    auto drawn = row->renderedImage(1);
    ASSERT_TRUE(drawn.ok());
    EXPECT_GT(drawn->pixelAt(240 - 13, 12).alpha, 0) << "the plus is drawn at its place";
    EXPECT_EQ(drawn->pixelAt(100, 12).alpha, 0);
}

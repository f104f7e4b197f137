#include "frameworks/MoviraUI/PopoverViewController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

class PopoverViewControllerTest : public ::testing::Test {
protected:
    movirauitest::TemporaryHome home;
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

}

TEST_F(PopoverViewControllerTest, APopoverAnimatesAsTheSettingSaysReadEachTime)
{
    auto controller = std::make_shared<PopoverViewController>();
    auto preferences = MainAppPreferences::sharedInstance();
    for (bool animations : { false, true, false }) {
        SCOPED_TRACE(animations);
        setPopoverAnimationsEnabled(*preferences, animations);
        auto popover = controller->makePopover(kit::PopoverBehavior::Transient);
        EXPECT_EQ(popover->animates(), animations);
        EXPECT_EQ(popover->behavior(), kit::PopoverBehavior::Transient);
        EXPECT_EQ(popover->contentViewController(), controller);
        EXPECT_EQ(controller->popover(), popover);
    }
}

TEST_F(PopoverViewControllerTest, EscapeClosesThePopoverThatShowsTheController)
{
    auto controller = std::make_shared<PopoverViewController>();
    controller->setView(kit::View::make({ 0, 0, 120, 80 }));
    auto window = kit::Window::make({ 100, 100, 400, 300 });
    window->makeKeyAndOrderFront();
    auto popover = controller->makePopover(kit::PopoverBehavior::ApplicationDefined);
    popover->showRelativeToRect({}, window->contentView(), kit::RectEdge::MinY);
    ASSERT_TRUE(popover->isShown());
    EXPECT_TRUE(controller->view()->tryToPerform("cancelOperation:", nullptr)) << "from the content up to its controller";
    EXPECT_FALSE(popover->isShown());
    EXPECT_TRUE(controller->tryToPerform("cancelOperation:", nullptr)) << "a closed popover stays closed";
    popover.reset();
    EXPECT_FALSE(controller->popover()) << "held weakly";
}

#include "kit/ui/Screen.h"

#include <gtest/gtest.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Window.h"

namespace {

using kit::Rect;
using kit::Screen;

TEST(ScreenTest, TheDesktopLayerSetsTheScreensAndTheKeyWindowPicksTheMainOne)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    ASSERT_EQ(Screen::screens().size(), 1u);
    EXPECT_EQ(Screen::primary()->visibleFrame(), Rect(0, 0, 1440, 876));

    int changes = 0;
    kit::DisposeBag observation;
    kit::NotificationCenter::defaultCenter().addObserver(Screen::kScreensDidChangeNotification,
        [&](kit::Notification const&) { ++changes; }).disposedBy(observation);
    auto laptop = Screen::make(Rect(0, 0, 1512, 982), true, 2.0, "Built-in Retina Display");
    auto external = Screen::make(Rect(1512, 0, 2560, 1440), false, 1.0, "External");
    Screen::setScreens({ laptop, external });
    EXPECT_EQ(changes, 1);

    EXPECT_EQ(Screen::main(), laptop);
    auto window = kit::Window::make({ 2000, 100, 800, 600 });
    window->makeKeyAndOrderFront();
    EXPECT_EQ(window->screen(), external);
    EXPECT_EQ(Screen::main(), external);
    EXPECT_EQ(Screen::containing({ 1600, 10 }), external);
    EXPECT_EQ(Screen::containing({ -10, 10 }), nullptr);
    // Straddling both, the window belongs to the one with more of it.
    window->setFrame({ 1400, 100, 300, 300 });
    EXPECT_EQ(window->screen(), external);
    EXPECT_EQ(external->backingScaleFactor(), 1.0);
}

}

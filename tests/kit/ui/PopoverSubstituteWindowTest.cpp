#include "kit/ui/PopoverSubstituteWindow.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Event.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewController.h"

namespace {

using kit::Rect;

TEST(PopoverSubstituteWindowTest, ContentWithoutAnchorGetsAFloatingWindowOfItsOwn)
{
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    kit::Screen::setScreens({ kit::Screen::make(Rect(0, 0, 1000, 800), true) });
    auto editor = std::make_shared<kit::ViewController>();
    editor->setView(kit::View::make({ 0, 0, 320, 200 }));
    auto window = kit::PopoverSubstituteWindow::make(editor);
    EXPECT_EQ(window->level(), kit::WindowLevel::Floating);
    EXPECT_TRUE(kit::hasFlags(window->collectionBehavior(), kit::WindowCollectionBehavior::MoveToActiveSpace));

    window->present(kit::PopoverSubstituteWindow::Focus::Obtain, kit::PopoverSubstituteWindow::Placement::Centered);
    EXPECT_EQ(window->frame(), Rect(340, 288, 320, 200));
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_TRUE(kit::Application::shared()->isActive());

    // Near the pointer, with its top-left at the pointer, kept on the screen.
    kit::Event::setMouseLocation({ 900, 100 });
    window->present(kit::PopoverSubstituteWindow::Focus::Keep, kit::PopoverSubstituteWindow::Placement::NearPointer);
    EXPECT_EQ(window->frame().origin, (kit::Point { 680, 0 }));

    EXPECT_TRUE(window->performKeyEquivalent(kit::Event::keyDown("\x1b")));
    EXPECT_FALSE(window->isVisible());
}

}

#include "frameworks/MoviraUI/StackedElementsViewController.h"

#include <gtest/gtest.h>

#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/StackView.h"

namespace {

TEST(StackedElementsViewControllerTest, BuildViewsReplacesTheViewsByExactlyTheListedElements)
{
    kit::testing::UIEnvironment ui;
    auto button = kit::Button::make("Go");
    StackedElementsViewController controller({ std::make_shared<TextElement>("Hello"),
        std::make_shared<SpacerElement>(SpacerElement::viewSpacing()), std::make_shared<CustomViewElement>(button, 120.0) });
    auto const& stack = controller.stackView();
    ASSERT_EQ(stack->arrangedSubviews().size(), 3u);
    EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(stack->arrangedSubviews()[0])->stringValue(), "Hello");
    EXPECT_EQ(stack->arrangedSubviews()[1]->frame().size.height, SpacerElement::viewSpacing().height());
    EXPECT_EQ(button->superview(), stack->arrangedSubviews()[2]);
    EXPECT_EQ(stack->arrangedSubviews()[2]->frame().size.width, 120);
    EXPECT_GE(controller.view()->frame().size.height, 8 + button->fittingSize().height) << "the page fits its elements";

    auto first = stack->arrangedSubviews()[0];
    controller.setElements({ std::make_shared<TextElement>("Bye") });
    EXPECT_EQ(stack->arrangedSubviews().size(), 3u) << "setting the list alone changes no view";
    controller.buildViews();
    ASSERT_EQ(stack->arrangedSubviews().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(stack->arrangedSubviews()[0])->stringValue(), "Bye");
    EXPECT_FALSE(first->superview()) << "the old views leave the page";
    EXPECT_FALSE(button->superview());
    EXPECT_EQ(stack->subviews().size(), 1u);
}

}

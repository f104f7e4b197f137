#include "kit/ui/StackView.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"

namespace {

using kit::Rect;
using kit::StackView;
using kit::UserInterfaceLayoutOrientation;

// A view with an intrinsic size.
class Box : public kit::View {
public:
    explicit Box(kit::Size size) : m_size(size) { }
    kit::Size intrinsicContentSize() const override { return m_size; }

private:
    kit::Size m_size;
};

std::shared_ptr<Box> box(double w, double h)
{
    return std::make_shared<Box>(kit::Size { w, h });
}

class StackViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

TEST_F(StackViewTest, AHorizontalStackPlacesItsViewsWithSpacingCustomSpacingAndInsets)
{
    auto a = box(20, 10), b = box(30, 20), c = box(10, 10);
    auto stack = StackView::make({ a, b, c });
    stack->setSpacing(4);
    stack->setCustomSpacing(10, a);
    stack->setEdgeInsets({ 2, 3, 2, 3 });
    EXPECT_EQ(stack->fittingSize(), (kit::Size { 3 + 20 + 10 + 30 + 4 + 10 + 3, 24 }));

    stack->setFrame({ 0, 0, 80, 24 });
    // Centred across by default (the stack is not flipped: y runs upwards).
    EXPECT_EQ(a->frame(), (Rect { 3, 7, 20, 10 }));
    EXPECT_EQ(b->frame(), (Rect { 33, 2, 30, 20 }));
    EXPECT_EQ(c->frame(), (Rect { 67, 7, 10, 10 }));
}

TEST_F(StackViewTest, HiddenViewsTakeNoRoomAndComeBackWhenShown)
{
    auto a = box(20, 10), b = box(30, 10), c = box(10, 10);
    auto stack = StackView::make({ a, b, c });
    stack->setOrientation(UserInterfaceLayoutOrientation::Vertical);
    stack->setAlignment(kit::StackViewAlignment::Leading);
    stack->setSpacing(0);
    stack->setFrame({ 0, 0, 50, 30 });
    b->setHidden(true);
    EXPECT_EQ(stack->fittingSize(), (kit::Size { 20, 20 }));
    // The column runs downwards from the top.
    EXPECT_EQ(a->frame(), (Rect { 0, 20, 20, 10 }));
    EXPECT_EQ(c->frame(), (Rect { 0, 10, 10, 10 }));
    b->setHidden(false);
    EXPECT_EQ(c->frame(), (Rect { 0, 0, 10, 10 }));
}

TEST_F(StackViewTest, FillGivesTheRoomLeftToTheViewThatHugsLeast)
{
    auto label = box(40, 10), field = box(50, 10), button = box(20, 10);
    label->setContentHuggingPriority(750, UserInterfaceLayoutOrientation::Horizontal);
    button->setContentHuggingPriority(750, UserInterfaceLayoutOrientation::Horizontal);
    auto stack = StackView::make({ label, field, button });
    stack->setDistribution(kit::StackViewDistribution::Fill);
    stack->setSpacing(0);
    stack->setFrame({ 0, 0, 200, 10 });
    EXPECT_EQ(field->frame().width(), 140);
    EXPECT_EQ(button->frame().minX(), 180);
}

TEST_F(StackViewTest, GravityAreasKeepLeadingCentreAndTrailingGroups)
{
    auto stack = std::make_shared<StackView>();
    auto left = box(10, 10), middle = box(20, 10), right = box(30, 10);
    stack->addView(right, kit::StackViewGravity::Trailing);
    stack->addView(left, kit::StackViewGravity::Leading);
    stack->addView(middle, kit::StackViewGravity::Center);
    stack->setSpacing(0);
    stack->setFrame({ 0, 0, 100, 10 });
    EXPECT_EQ(stack->arrangedSubviews(), (std::vector<std::shared_ptr<kit::View>> { left, middle, right }));
    EXPECT_EQ(left->frame().minX(), 0);
    EXPECT_EQ(middle->frame().minX(), 30);
    EXPECT_EQ(right->frame().maxX(), 100);
    EXPECT_EQ(kit::describe(*stack), "StackView horizontal\n  View\n  View\n  View\n");
}

}

#include "frameworks/MoviraUI/StackViewController.h"

#include <gtest/gtest.h>

#include <limits>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

class StackViewControllerTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    // Fixed metrics: a character of the 13-point system font is 7.15 points wide.
    kit::testing::UIEnvironment ui { kit::TextMeasurement::FixedMetrics };
};

}

TEST_F(StackViewControllerTest, AlignedRowsStartTheirValuesAtOneX)
{
    auto owner = std::make_shared<StackViewController>();
    auto& controller = *owner;
    controller.loadViewIfNeeded();
    auto total = controller.row("Total:");
    total->setValue("3 h", {}, 5);
    auto design = controller.row("Design work:", "design");
    design->setValue("1 h 30 min", { kit::Image::make("dot", { 8, 8 }), kit::Image::make("icon", { 12, 12 }) }, 5);
    auto notARow = kit::TextField::make("Note");
    controller.stack()->addArrangedSubview(total);
    controller.stack()->addArrangedSubview(notARow);
    controller.stack()->addArrangedSubview(design);
    EXPECT_EQ(design->key(), "design");
    EXPECT_EQ(total->key(), std::nullopt);
    EXPECT_LT(total->titleWidth(), design->titleWidth());

    controller.alignRowTitleLabels();
    EXPECT_EQ(total->titleWidth(), design->titleWidth());
    total->setFrame({ 0, 0, 300, 20 });
    design->setFrame({ 0, 0, 300, 20 });
    total->layoutSubtreeIfNeeded();
    design->layoutSubtreeIfNeeded();
    double valueX = design->titleWidth() + StackViewRow::kTitleSpacing;
    EXPECT_DOUBLE_EQ(total->valueLabel()->frame().minX(), valueX);
    // Images first, 5 points apart and before the text.
    ASSERT_EQ(design->imageViews().size(), 2u);
    EXPECT_DOUBLE_EQ(design->imageViews()[0]->frame().minX(), valueX);
    EXPECT_DOUBLE_EQ(design->imageViews()[1]->frame().minX(), valueX + 8 + 5);
    EXPECT_DOUBLE_EQ(design->valueLabel()->frame().minX(), valueX + 8 + 5 + 12 + 5);
    EXPECT_DOUBLE_EQ(design->imageViews()[1]->frame().minY() + 6, 10) << "centred on the line";

    // A second alignment after a title grew follows the new widest title.
    total->titleLabel()->setStringValue("Total of the whole week:");
    controller.alignRowTitleLabels();
    EXPECT_EQ(design->titleWidth(), total->titleWidth());
    EXPECT_GT(design->titleWidth(), valueX);

    design->setValue("2 h", {}, std::numeric_limits<double>::quiet_NaN());
    EXPECT_TRUE(design->imageViews().empty()) << "new images replace the old";
}

TEST_F(StackViewControllerTest, ThePaddingSurroundsTheStack)
{
    auto owner = std::make_shared<StackViewController>();
    auto& controller = *owner;
    auto row = controller.row("Value:");
    row->setValue("12", {}, 5);
    controller.stack()->addArrangedSubview(row);
    auto view = controller.view();
    auto inner = controller.stack()->fittingSize();
    EXPECT_EQ(view->fittingSize(), (kit::Size { inner.width + 16, inner.height + 16 }));
    view->setFrame({ 0, 0, 200, 100 });
    view->layoutSubtreeIfNeeded();
    EXPECT_EQ(controller.stack()->frame(), (kit::Rect { 8, 8, 184, 84 }));

    controller.setPadding(0);
    EXPECT_EQ(controller.stack()->frame(), (kit::Rect { 0, 0, 200, 100 }));
    EXPECT_EQ(view->fittingSize(), inner);
    controller.setPadding(-3);
    EXPECT_EQ(controller.padding(), 0);
    EXPECT_TRUE(controller.stack()->arrangedSubviews().size() == 1 && !controller.titleLabel()->superview())
        << "the title label waits until the content puts it into the stack";
}

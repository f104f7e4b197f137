#include "kit/ui/DateRangePickerView.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Toolbar.h"

namespace {

class DateRangePickerViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock m_clock;
    kit::testing::UIEnvironment m_ui;
};

TEST_F(DateRangePickerViewTest, AChangedSegmentStyleRedrawsTheControlAndTheSameOneDoesNot)
{
    auto picker = kit::DateRangePickerView::make({ { 0, 0 }, { 260, 24 } });
    EXPECT_EQ(picker->segmentStyle(), kit::SegmentStyle::TexturedRounded);
    picker->setNeedsDisplay(false);
    picker->setSegmentStyle(kit::SegmentStyle::TexturedRounded);
    EXPECT_FALSE(picker->needsDisplay());
    picker->setSegmentStyle(kit::SegmentStyle::Separated);
    EXPECT_EQ(picker->segmentStyle(), kit::SegmentStyle::Separated);
    EXPECT_EQ(static_cast<long>(picker->segmentStyle()), 8);
    EXPECT_TRUE(picker->needsDisplay());
}

TEST_F(DateRangePickerViewTest, AToolbarItemHoldsThePickerAsItsView)
{
    auto picker = kit::DateRangePickerView::make({ { 0, 0 }, { 260, 24 } });
    auto item = kit::ToolbarItem::make("dateRangePicker");
    item->setView(picker);
    auto toolbar = kit::Toolbar::make();
    toolbar->insertItem(item, 0);
    ASSERT_EQ(toolbar->items().size(), 1u);
    EXPECT_EQ(toolbar->items()[0]->view(), picker);
    EXPECT_EQ(item->toolbar(), toolbar) << "an item placed without the delegate still knows its toolbar";
}

}

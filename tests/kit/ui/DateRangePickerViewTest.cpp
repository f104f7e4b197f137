#include "kit/ui/DateRangePickerView.h"

#include <gtest/gtest.h>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Describe.h"
#include "kit/ui/Event.h"
#include "kit/ui/Image.h"
#include "kit/ui/ExpandedDateRangePicker.h"
#include "kit/ui/Popover.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TouchBar.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

namespace kit {

// Failures name the value.
static void PrintTo(DateRangePickerValue const& value, std::ostream* out)
{
    *out << value.description() << " (hour shift " << value.hourShift() << ")";
}

}

namespace {

using Value = kit::DateRangePickerValue;

class DateRangePickerViewTest : public ::testing::Test {
protected:
    DateRangePickerViewTest() { kit::Calendar::setDefaultTimeZoneForTesting("UTC"); }
    ~DateRangePickerViewTest() override { kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt); }

    // The picker as the content of a shown window.
    std::shared_ptr<kit::Window> windowWith(std::shared_ptr<kit::View> const& view)
    {
        auto window = kit::Window::make({ { 0, 0 }, { 600, 400 } });
        window->contentView()->addSubview(view);
        window->makeKeyAndOrderFront();
        return window;
    }

    kit::testing::ManualClock m_clock;
    kit::testing::UIEnvironment m_ui;
};

// Picks the value the user would see in the popover, without animation.
class QuietPicker final : public kit::DateRangePickerView {
public:
    int popoversMade = 0;

protected:
    std::shared_ptr<kit::Popover> makePopover() override
    {
        ++popoversMade;
        auto popover = kit::DateRangePickerView::makePopover();
        popover->setAnimates(false);
        return popover;
    }
};

// Counts the actions it is sent and what the sender held then.
class ActionTarget final : public kit::Object {
public:
    ActionTarget()
    {
        addAction("dateRangeChosen:", [this](std::shared_ptr<kit::Object> const& sender) {
            if (auto picker = std::dynamic_pointer_cast<kit::DateRangePickerView>(sender))
                received.push_back(picker->value());
        });
    }
    std::vector<Value> received;
};

TEST_F(DateRangePickerViewTest, EveryWrittenValueSendsTheActionAndAnEventEvenWhenUnchanged)
{
    auto picker = kit::DateRangePickerView::make();
    auto target = std::make_shared<ActionTarget>();
    picker->setTarget(target);
    picker->setAction("dateRangeChosen:");
    int events = 0;
    auto subscription = picker->controlEvent().subscribe([&events](kit::rx::Unit) { ++events; });

    EXPECT_EQ(picker->value(), Value::calendarPeriod(0, kit::CalendarUnit::Day, 0)) << "today before any value";
    auto month = Value::calendarPeriod(0, kit::CalendarUnit::Month, 4);
    picker->setValue(month);
    picker->setValue(month);
    picker->stepBackward();
    EXPECT_EQ(target->received, (std::vector<Value> { month, month, month.moved(-1) }));
    EXPECT_EQ(events, 3);
    picker->stepForward();
    EXPECT_EQ(picker->value(), month);
    subscription.dispose();
}

TEST_F(DateRangePickerViewTest, TheRangeShowsItsFirstAndLastDayInTheFormatters)
{
    auto picker = kit::DateRangePickerView::make();
    picker->dateFormatter().setDateFormat("yyyy-MM-dd");
    struct Case {
        char const* name;
        Value value;
        char const* shown;
    };
    Case const cases[] = {
        { "one day", Value::calendarPeriod(0, kit::CalendarUnit::Day, 0), "2026-12-21" },
        { "one day from 04:00 ends on the next calendar day", Value::calendarPeriod(0, kit::CalendarUnit::Day, 4), "2026-12-21" },
        { "a week", Value::pastDays(7, 0), "2026-12-15 \u2013 2026-12-21" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        picker->setValue(c.value);
        EXPECT_EQ(picker->stringValue(), c.shown);
    }
}

TEST_F(DateRangePickerViewTest, TheExpandedPickerIsAPopoverFromTheOverridableFactory)
{
    auto picker = std::make_shared<QuietPicker>();
    EXPECT_FALSE(picker->openExpandedPicker()) << "in no window";
    EXPECT_EQ(picker->popoversMade, 0);

    auto window = windowWith(picker);
    auto popover = picker->openExpandedPicker();
    ASSERT_TRUE(popover);
    EXPECT_EQ(picker->popoversMade, 1);
    EXPECT_TRUE(popover->isShown());
    EXPECT_FALSE(popover->animates());
    EXPECT_EQ(popover->behavior(), kit::PopoverBehavior::Transient);
    EXPECT_EQ(popover->positioningView(), picker);

    // A choice becomes the picker's value, sent as its action, and closes the popover.
    int events = 0;
    auto subscription = picker->controlEvent().subscribe([&events](kit::rx::Unit) { ++events; });
    auto expanded = std::dynamic_pointer_cast<kit::ExpandedDateRangePicker>(popover->contentViewController());
    ASSERT_TRUE(expanded);
    expanded->view();
    ASSERT_EQ(expanded->choiceButtons().size(), expanded->choices().size());
    expanded->choiceButtons()[3]->performClick();
    EXPECT_EQ(picker->value(), Value::calendarPeriod(0, kit::CalendarUnit::Month, 0));
    EXPECT_EQ(events, 1);
    EXPECT_FALSE(popover->isShown());
    subscription.dispose();
    window->close();
}

TEST_F(DateRangePickerViewTest, TypedDaysBecomeACustomRangeOfWholeShiftedDays)
{
    auto picker = kit::DateRangePickerView::make();
    picker->setHourShift(4);
    auto window = windowWith(picker);
    auto popover = picker->openExpandedPicker();
    ASSERT_TRUE(popover);
    auto expanded = std::dynamic_pointer_cast<kit::ExpandedDateRangePicker>(popover->contentViewController());
    ASSERT_TRUE(expanded);
    expanded->view();

    expanded->firstDayField()->setStringValue("2026-12-24");
    expanded->lastDayField()->setStringValue("yesterday");
    EXPECT_FALSE(expanded->applyTypedDays());
    EXPECT_EQ(picker->value(), Value::calendarPeriod(0, kit::CalendarUnit::Day, 0)) << "nothing changed";

    expanded->lastDayField()->setStringValue("2026-12-22");
    EXPECT_TRUE(expanded->applyTypedDays());
    // 22 December 04:00 to the last instant before 25 December 04:00, UTC.
    EXPECT_EQ(picker->value(), Value::custom(kit::Date(1797912000), kit::Date(1798171200 - 0.001)));
    EXPECT_FALSE(popover->isShown());
    window->close();
}

TEST_F(DateRangePickerViewTest, InAToolbarThePopoverPointsAtTheItemsFrame)
{
    auto picker = kit::DateRangePickerView::make({ { 0, 0 }, { 260, 24 } });
    auto item = kit::ToolbarItem::make("dateRangePicker");
    item->setView(picker);
    auto toolbar = kit::Toolbar::make();
    toolbar->insertItem(item, 0);
    auto window = kit::Window::make({ { 0, 0 }, { 800, 500 } });
    window->setToolbar(toolbar);
    window->makeKeyAndOrderFront();
    auto popover = picker->openExpandedPicker();
    ASSERT_TRUE(popover);
    EXPECT_EQ(popover->positioningView(), window->contentView());
    EXPECT_TRUE(popover->isShown());
    window->close();
}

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

TEST_F(DateRangePickerViewTest, ClicksOnTheSegmentsStepOrOpenTheExpandedPicker)
{
    auto picker = kit::DateRangePickerView::make({ { 20, 10 }, { 260, 24 } });
    picker->dateFormatter().setDateFormat("yyyy-MM-dd");
    auto window = windowWith(picker);
    auto click = [&](double x) {
        auto inWindow = picker->convertPointToView({ x, 12 }, nullptr);
        picker->mouseDown(kit::Event::mouse(kit::EventType::LeftMouseDown, inWindow));
    };
    struct Case {
        char const* name;
        double x;
        Value expected;
        bool opens;
    };
    Case const cases[] = {
        { "the left arrow", 5, Value::calendarPeriod(-1, kit::CalendarUnit::Day, 0), false },
        { "the left arrow again", 23, Value::calendarPeriod(-2, kit::CalendarUnit::Day, 0), false },
        { "the right arrow", 255, Value::calendarPeriod(-1, kit::CalendarUnit::Day, 0), false },
        { "the range", 130, Value::calendarPeriod(-1, kit::CalendarUnit::Day, 0), true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        click(c.x);
        EXPECT_EQ(picker->value(), c.expected);
        EXPECT_EQ(picker->expandedPickerPopover() && picker->expandedPickerPopover()->isShown(), c.opens);
    }
    EXPECT_EQ(kit::describe(*picker), "DateRangePickerView \"2026-12-20\" yesterday\n");

    picker->expandedPickerPopover()->close();
    picker->setEnabled(false);
    click(5);
    EXPECT_EQ(picker->value(), Value::calendarPeriod(-1, kit::CalendarUnit::Day, 0)) << "a disabled picker does nothing";
    window->close();
}

TEST_F(DateRangePickerViewTest, TheDrawingFollowsTheRangeTheStyleAndTheEnabledState)
{
    auto picker = kit::DateRangePickerView::make({ { 0, 0 }, { 200, 24 } });
    auto render = [&picker] {
        auto image = picker->renderedImage(1);
        EXPECT_TRUE(image.ok());
        return image.ok() ? *image : kit::Image::make("none", {});
    };
    auto today = render();
    picker->setValue(Value::pastDays(7, 0));
    auto week = render();
    EXPECT_NE(today, week);
    picker->setSegmentStyle(kit::SegmentStyle::Separated);
    auto separated = render();
    EXPECT_NE(week, separated);
    picker->setEnabled(false);
    EXPECT_NE(render(), separated);
}

TEST_F(DateRangePickerViewTest, TheTouchBarItemStepsThePickerAndShowsItsRange)
{
    auto picker = kit::DateRangePickerView::make();
    picker->dateFormatter().setDateFormat("yyyy-MM-dd");
    auto item = picker->makeTouchBarItem();
    EXPECT_EQ(item->identifier(), kit::DateRangePickerView::kTouchBarItemIdentifier);
    auto control = std::dynamic_pointer_cast<kit::SegmentedControl>(item->view());
    ASSERT_TRUE(control);
    ASSERT_EQ(control->segmentCount(), 3u);
    EXPECT_EQ(control->label(1), "2026-12-21");
    control->clickSegment(0);
    EXPECT_EQ(picker->value(), Value::calendarPeriod(-1, kit::CalendarUnit::Day, 0));
    EXPECT_EQ(control->label(1), "2026-12-20");
    control->clickSegment(2);
    EXPECT_EQ(picker->value(), Value::calendarPeriod(0, kit::CalendarUnit::Day, 0));
}

}

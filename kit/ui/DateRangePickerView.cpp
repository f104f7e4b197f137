#include "kit/ui/DateRangePickerView.h"

#include "kit/ui/Application.h"
#include "kit/ui/ExpandedDateRangePicker.h"
#include "kit/ui/Popover.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

constexpr auto kDefaultDateFormatTemplate = "EEE dd MMM y";

}

std::shared_ptr<DateRangePickerView> DateRangePickerView::make(Rect frame)
{
    return std::make_shared<DateRangePickerView>(frame);
}

DateRangePickerView::DateRangePickerView(Rect frame) : Control(frame)
{
    m_dateFormatter.setLocalizedDateFormatFromTemplate(kDefaultDateFormatTemplate);
}

DateRangePickerView::~DateRangePickerView()
{
    if (m_expandedPickerPopover)
        m_expandedPickerPopover->close();
}

void DateRangePickerView::setSegmentStyle(SegmentStyle style)
{
    if (m_segmentStyle == style)
        return;
    m_segmentStyle = style;
    setNeedsDisplay(true);
}

void DateRangePickerView::setValue(DateRangePickerValue value)
{
    m_value = std::move(value);
    setNeedsDisplay(true);
    sendAction();
}

void DateRangePickerView::setHourShift(long hourShift)
{
    m_hourShift = hourShift;
}

std::string DateRangePickerView::stringValue() const
{
    auto calendar = Calendar::current();
    auto interval = m_value.interval(Date::now(), calendar);
    // The last day is named by the calendar day on which it began.
    long hourShift = m_value.kind() == DateRangePickerValue::Kind::Custom ? m_hourShift : m_value.hourShift();
    auto lastDay = DateRangePickerValue::startOfDay(interval.end, hourShift, calendar).value_or(interval.end);
    auto first = m_dateFormatter.string(interval.start);
    auto last = m_dateFormatter.string(std::max(lastDay, interval.start));
    if (first == last)
        return first;
    return first + " \u2013 " + last;
}

std::shared_ptr<Popover> DateRangePickerView::makePopover()
{
    auto popover = Popover::make();
    popover->setBehavior(PopoverBehavior::Transient);
    return popover;
}

std::shared_ptr<Popover> DateRangePickerView::openExpandedPicker()
{
    // In a toolbar the picker is in no view tree: the popover points at its item's frame in the
    // window that shows it.
    std::shared_ptr<View> anchor;
    Rect rect;
    if (window()) {
        anchor = sharedAs<View>();
        rect = bounds();
    } else {
        for (auto const& candidate : Application::shared()->windows()) {
            auto frame = candidate->frameOfToolbarItemView(*this);
            if (!frame || !candidate->contentView())
                continue;
            anchor = candidate->contentView();
            rect = anchor->convertRectFromView(*frame, nullptr);
            break;
        }
    }
    if (!anchor)
        return nullptr;
    if (m_expandedPickerPopover)
        m_expandedPickerPopover->close();
    auto popover = makePopover();
    popover->setContentViewController(ExpandedDateRangePicker::make(weakAs<DateRangePickerView>()));
    popover->showRelativeToRect(rect, anchor, anchor->isFlipped() ? RectEdge::MaxY : RectEdge::MinY);
    m_expandedPickerPopover = popover;
    return popover;
}

}

#include "kit/ui/DateRangePickerView.h"

#include "kit/ui/Application.h"
#include "kit/ui/ControlDrawing.h"
#include "kit/ui/Event.h"
#include "kit/ui/GraphicsContext.h"
#include "kit/ui/ExpandedDateRangePicker.h"
#include "kit/ui/Popover.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/TouchBar.h"
#include "kit/ui/Window.h"

namespace kit {

namespace {

constexpr auto kDefaultDateFormatTemplate = "EEE dd MMM y";
constexpr double kCornerRadius = 5;
constexpr auto kBackwardArrow = "\u2039";
constexpr auto kForwardArrow = "\u203A";

}

std::shared_ptr<DateRangePickerView> DateRangePickerView::make(Rect frame)
{
    return std::make_shared<DateRangePickerView>(frame);
}

DateRangePickerView::DateRangePickerView(Rect frame) : Control(frame)
{
    m_dateFormatter.setLocalizedDateFormatFromTemplate(kDefaultDateFormatTemplate);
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
    auto shown = stringValue();
    for (auto const& weak : m_touchBarControls) {
        if (auto control = weak.lock())
            control->setLabel(shown, 1);
    }
    sendAction();
}

std::shared_ptr<TouchBarItem> DateRangePickerView::makeTouchBarItem()
{
    auto control = SegmentedControl::make({ kBackwardArrow, stringValue(), kForwardArrow }, SegmentSwitchTracking::Momentary);
    std::weak_ptr<SegmentedControl> weakControl = control;
    control->controlEvent()
        .subscribe([weak = weakAs<DateRangePickerView>(), weakControl](rx::Unit) {
            auto self = weak.lock();
            auto control = weakControl.lock();
            if (!self || !control)
                return;
            static constexpr Segment kSegments[] = { Segment::StepBackward, Segment::Range, Segment::StepForward };
            auto index = control->selectedSegment();
            if (index >= 0 && index < 3)
                self->clickSegment(kSegments[index]);
        })
        .disposedBy(m_disposeBag);
    std::erase_if(m_touchBarControls, [](auto const& weak) { return weak.expired(); });
    m_touchBarControls.push_back(control);
    auto item = TouchBarItem::make(kTouchBarItemIdentifier);
    item->setView(control);
    return item;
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

Rect DateRangePickerView::rectOfSegment(Segment segment) const
{
    Rect b = bounds();
    double step = std::min(kStepSegmentWidth, b.width() / 3);
    switch (segment) {
    case Segment::StepBackward:
        return { b.minX(), b.minY(), step, b.height() };
    case Segment::Range:
        return { b.minX() + step, b.minY(), std::max(0.0, b.width() - 2 * step), b.height() };
    case Segment::StepForward:
        return { b.maxX() - step, b.minY(), step, b.height() };
    }
    return {};
}

std::optional<DateRangePickerView::Segment> DateRangePickerView::segmentAtPoint(Point point) const
{
    for (auto segment : { Segment::StepBackward, Segment::StepForward, Segment::Range }) {
        if (rectOfSegment(segment).contains(point))
            return segment;
    }
    return std::nullopt;
}

void DateRangePickerView::clickSegment(Segment segment)
{
    if (!isEnabled())
        return;
    switch (segment) {
    case Segment::StepBackward:
        stepBackward();
        break;
    case Segment::Range:
        openExpandedPicker();
        break;
    case Segment::StepForward:
        stepForward();
        break;
    }
}

void DateRangePickerView::mouseDown(Event const& event)
{
    if (auto segment = segmentAtPoint(convertPointFromView(event.locationInWindow(), nullptr)))
        clickSegment(*segment);
}

void DateRangePickerView::draw(Rect)
{
    auto& context = drawing::currentContext();
    Rect face = bounds().insetBy(0.5, 0.5);
    drawing::drawBezel(context, face, kCornerRadius, drawing::controlFaceColor(), drawing::controlBorderColor());
    Color text = isEnabled() ? Color::controlTextColor() : Color::disabledControlTextColor();
    Rect range = rectOfSegment(Segment::Range);
    if (m_segmentStyle != SegmentStyle::Separated) {
        context.setFillColor(drawing::controlBorderColor());
        context.fillRect({ range.minX() - 0.5, face.minY() + 4, 1, std::max(0.0, face.height() - 8) });
        context.fillRect({ range.maxX() - 0.5, face.minY() + 4, 1, std::max(0.0, face.height() - 8) });
    }
    drawing::drawTextLine(context, kBackwardArrow, font(), text, rectOfSegment(Segment::StepBackward), TextAlignment::Center);
    drawing::drawTextLine(context, stringValue(), font(), text, range, TextAlignment::Center);
    drawing::drawTextLine(context, kForwardArrow, font(), text, rectOfSegment(Segment::StepForward), TextAlignment::Center);
}

void DateRangePickerView::describeProperties(std::vector<std::string>& parts) const
{
    parts.push_back(quotedForDescription(stringValue()));
    parts.push_back(m_value.description());
    Control::describeProperties(parts);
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

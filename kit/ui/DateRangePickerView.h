#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/ui/Control.h"
#include "kit/ui/DateRangePickerValue.h"

namespace kit {

class Popover;
class SegmentedControl;
class TouchBarItem;

// How the segments of a segmented control are drawn, with the platform's raw values.
enum class SegmentStyle : long {
    Automatic = 0,
    Rounded = 1,
    TexturedRounded = 2,
    RoundRect = 3,
    TexturedSquare = 4,
    Capsule = 5,
    SmallSquare = 6,
    Separated = 8,
};

// The toolbar control that shows a date range as segments: a step back, the range, a step
// forward. A toolbar item holds it as its view; the window controller that owns the toolbar
// reads and sets it. Every new value, whether the user chose it or code wrote it, goes out as
// the picker's action, so one stream of actions carries every change. The expanded picker, a
// popover with ready-made and typed ranges, comes from makePopover(), which subclasses override.
class DateRangePickerView : public Control {
public:
    static std::shared_ptr<DateRangePickerView> make(Rect frame = {});
    explicit DateRangePickerView(Rect frame = {});

    SegmentStyle segmentStyle() const { return m_segmentStyle; }
    void setSegmentStyle(SegmentStyle style);

    // Today until a value is written.
    DateRangePickerValue const& value() const { return m_value; }
    // Stores the value and sends the action, also when the value is the one already held.
    void setValue(DateRangePickerValue value);

    // The day-start hour of the values the picker makes itself (its expanded picker's).
    long hourShift() const { return m_hourShift; }
    void setHourShift(long hourShift);

    // Formats the days shown; "EEE dd MMM y" style by default.
    DateFormatter& dateFormatter() { return m_dateFormatter; }
    DateFormatter const& dateFormatter() const { return m_dateFormatter; }

    // The range as shown: its first day, or its first and last day joined by a dash.
    std::string stringValue() const override;

    // The three segments, left to right.
    enum class Segment { StepBackward, Range, StepForward };
    static constexpr double kStepSegmentWidth = 24;
    Rect rectOfSegment(Segment segment) const;
    // The segment under a point in the picker's coordinates; none outside it.
    std::optional<Segment> segmentAtPoint(Point point) const;
    // What a click on a segment does: a step back, the expanded picker, a step forward.
    // Nothing while the picker is disabled.
    void clickSegment(Segment segment);
    void stepBackward() { setValue(m_value.moved(-1)); }
    void stepForward() { setValue(m_value.moved(1)); }
    // Shows the expanded picker below the picker, or below its toolbar item; none while neither
    // is in a window.
    std::shared_ptr<Popover> openExpandedPicker();
    // The popover of the expanded picker while it exists.
    std::shared_ptr<Popover> const& expandedPickerPopover() const { return m_expandedPickerPopover; }

    // The picker's touch-bar item: the same three segments, the range's label kept current.
    static constexpr auto kTouchBarItemIdentifier = "kit.DateRangePickerView.touchBarItem";
    std::shared_ptr<TouchBarItem> makeTouchBarItem();

    void mouseDown(Event const& event) override;
    // The arrows and the range on one rounded face.
    void draw(Rect dirtyRect) override;
    std::string kindName() const override { return "DateRangePickerView"; }
    void describeProperties(std::vector<std::string>& parts) const override;

protected:
    // A new popover for the expanded picker, closed by a click outside it.
    virtual std::shared_ptr<Popover> makePopover();

private:
    SegmentStyle m_segmentStyle = SegmentStyle::TexturedRounded;
    DateRangePickerValue m_value = DateRangePickerValue::calendarPeriod(0, CalendarUnit::Day, 0);
    long m_hourShift = 0;
    DateFormatter m_dateFormatter;
    std::shared_ptr<Popover> m_expandedPickerPopover;
    std::vector<std::weak_ptr<SegmentedControl>> m_touchBarControls;
    // Last, so that the touch-bar items' clicks end first.
    DisposeBag m_disposeBag;
};

}

#pragma once

#include <memory>

#include "kit/ui/Control.h"

namespace kit {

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
// reads and sets it.
class DateRangePickerView : public Control {
public:
    static std::shared_ptr<DateRangePickerView> make(Rect frame = {});
    explicit DateRangePickerView(Rect frame = {});

    SegmentStyle segmentStyle() const { return m_segmentStyle; }
    void setSegmentStyle(SegmentStyle style);

private:
    SegmentStyle m_segmentStyle = SegmentStyle::TexturedRounded;
};

}

#include "kit/ui/DateRangePickerView.h"

namespace kit {

std::shared_ptr<DateRangePickerView> DateRangePickerView::make(Rect frame)
{
    return std::make_shared<DateRangePickerView>(frame);
}

DateRangePickerView::DateRangePickerView(Rect frame) : Control(frame) { }

void DateRangePickerView::setSegmentStyle(SegmentStyle style)
{
    if (m_segmentStyle == style)
        return;
    m_segmentStyle = style;
    setNeedsDisplay(true);
}

}

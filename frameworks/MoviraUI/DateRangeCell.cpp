#include "frameworks/MoviraUI/DateRangeCell.h"

#include "kit/foundation/DateFormatter.h"

std::string DateRangeCell::text(DateRangeHolder const& range)
{
    kit::DateFormatter day;
    day.setLocalizedDateFormatFromTemplate("MMMd");
    kit::DateFormatter time;
    time.setLocalizedDateFormatFromTemplate("jjmm");
    auto start = day.string(range.start) + ", " + time.string(range.start);
    auto sameDay = day.string(range.start) == day.string(range.end);
    auto end = sameDay ? time.string(range.end) : day.string(range.end) + ", " + time.string(range.end);
    return start + " \u2013 " + end;
}

void DateRangeCell::setDateRange(std::optional<DateRangeHolder> range)
{
    setUpLabel();
    m_dateRange = std::move(range);
    label()->setStringValue(m_dateRange ? text(*m_dateRange) : std::string());
}

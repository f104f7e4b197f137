#pragma once

#include <optional>
#include <string>

#include "kit/foundation/Calendar.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/Value.h"

namespace kit {

// The value of a date-range picker. The relative kinds (past days, a calendar period) follow the
// clock: their start and end are worked out anew at each reading, from the installed clock and
// the current calendar, so a window left open overnight shows the new day. A custom range holds
// two fixed instants. Days begin `hourShift` hours after midnight; a range's end is the last
// millisecond of its last day, so that the end of the day containing the end is the end itself.
// A value.
class DateRangePickerValue {
public:
    enum class Kind { PastDays, CalendarPeriod, Custom };

    // Bounds of what a value holds; outside them a step or stored data is refused.
    static constexpr long kMaximumOffset = 100000;
    static constexpr long kMaximumDayCount = 100000;
    static constexpr double kLastInstantMargin = 0.001;

    // The `dayCount` days (at least 1) that end with today, moved by `offset` such spans (-1:
    // the same number of days before them). An hour shift outside 0 to 23 counts as 0.
    static DateRangePickerValue pastDays(long dayCount, long hourShift, long offset = 0);
    // The period of `unit` (day, week of year, month or year; any other counts as a day) that
    // is `offset` units away from the one holding today: 0 the current, -1 the one before.
    static DateRangePickerValue calendarPeriod(long offset, CalendarUnit unit, long hourShift);
    // Two fixed instants, earlier first (they are swapped when given the other way round).
    static DateRangePickerValue custom(Date start, Date end);

    Kind kind() const { return m_kind; }
    // Past days: the count; other kinds 0.
    long dayCount() const { return m_dayCount; }
    long offset() const { return m_offset; }
    // Calendar periods: the unit; other kinds Day.
    CalendarUnit unit() const { return m_unit; }
    long hourShift() const { return m_hourShift; }

    // Start and end read at the same moment.
    DateInterval interval() const;
    DateInterval interval(Date now, Calendar const& calendar) const;
    Date start() const { return interval().start; }
    Date end() const { return interval().end; }

    // The value `steps` of its own unit later (earlier when negative): a calendar period by
    // that many periods, past days by that many spans of their count, a custom range by its
    // own number of days. A step that would leave the calendar gives the value unchanged.
    DateRangePickerValue moved(long steps) const;

    // The stored form; fromData(data()) gives an equal value. None for data of any other form.
    Value::Bytes data() const;
    static std::optional<DateRangePickerValue> fromData(Value::Bytes const& data);

    bool operator==(DateRangePickerValue const&) const = default;

    // In words, for logs and summaries: "today", "last month", "past 7 days", "custom".
    std::string description() const;

    // The date with its hour set to `hour` (minutes and seconds 0), on the same calendar day.
    static std::optional<Date> dateBySettingHour(long hour, Date date, Calendar const& calendar);
    // The first instant of the day holding `date`, days beginning at `hourShift`.
    static std::optional<Date> startOfDay(Date date, long hourShift, Calendar const& calendar);
    // The last instant (millisecond) of the day holding `date`, days beginning at `hourShift`;
    // for a date that is itself such an end, the same date.
    static std::optional<Date> endOfDay(Date date, long hourShift, Calendar const& calendar);

private:
    DateRangePickerValue() = default;

    std::optional<DateInterval> relativeInterval(Date now, Calendar const& calendar) const;

    Kind m_kind = Kind::CalendarPeriod;
    long m_dayCount = 0;
    long m_offset = 0;
    CalendarUnit m_unit = CalendarUnit::Day;
    long m_hourShift = 0;
    Date m_start {};
    Date m_end {};
};

}

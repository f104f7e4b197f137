#include "kit/ui/DateRangePickerValue.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "kit/ui/DateErrorLogger.h"

namespace kit {

namespace {

constexpr double kSecondsPerDay = 86400;

constexpr auto kKindKey = "kind";
constexpr auto kDayCountKey = "dayCount";
constexpr auto kOffsetKey = "offset";
constexpr auto kUnitKey = "unit";
constexpr auto kHourShiftKey = "hourShift";
constexpr auto kStartKey = "start";
constexpr auto kEndKey = "end";

constexpr auto kPastDaysKind = "pastDays";
constexpr auto kCalendarPeriodKind = "calendarPeriod";
constexpr auto kCustomKind = "custom";

bool isPeriodUnit(CalendarUnit unit)
{
    return unit == CalendarUnit::Day || unit == CalendarUnit::WeekOfYear || unit == CalendarUnit::Month || unit == CalendarUnit::Year;
}

bool isValidHourShift(long hourShift)
{
    return hourShift >= 0 && hourShift <= 23;
}

long normalizedHourShift(long hourShift)
{
    return isValidHourShift(hourShift) ? hourShift : 0;
}

long clampedOffset(long offset)
{
    return std::clamp(offset, -DateRangePickerValue::kMaximumOffset, DateRangePickerValue::kMaximumOffset);
}

Date lastInstantBefore(Date next)
{
    return next.addingTimeInterval(-DateRangePickerValue::kLastInstantMargin);
}

// The days `days` away from `dayStart`, at the day-start hour.
std::optional<Date> shiftedDayStart(Date dayStart, long days, long hourShift, Calendar const& calendar)
{
    auto moved = calendar.dateByAdding(CalendarUnit::Day, static_cast<int>(days), dayStart);
    if (!moved)
        return std::nullopt;
    return DateRangePickerValue::dateBySettingHour(hourShift, *moved, calendar);
}

// Reads an integer member; none when it is missing or of another type.
std::optional<long> integer(nlohmann::json const& object, char const* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_number_integer())
        return std::nullopt;
    return found->get<long>();
}

std::optional<double> finiteNumber(nlohmann::json const& object, char const* key)
{
    auto found = object.find(key);
    if (found == object.end() || !found->is_number())
        return std::nullopt;
    double number = found->get<double>();
    if (!std::isfinite(number))
        return std::nullopt;
    return number;
}

}

DateRangePickerValue DateRangePickerValue::pastDays(long dayCount, long hourShift, long offset)
{
    DateRangePickerValue value;
    value.m_kind = Kind::PastDays;
    value.m_dayCount = std::clamp(dayCount, 1L, kMaximumDayCount);
    value.m_offset = clampedOffset(offset);
    value.m_hourShift = normalizedHourShift(hourShift);
    return value;
}

DateRangePickerValue DateRangePickerValue::calendarPeriod(long offset, CalendarUnit unit, long hourShift)
{
    DateRangePickerValue value;
    value.m_kind = Kind::CalendarPeriod;
    value.m_offset = clampedOffset(offset);
    value.m_unit = isPeriodUnit(unit) ? unit : CalendarUnit::Day;
    value.m_hourShift = normalizedHourShift(hourShift);
    return value;
}

DateRangePickerValue DateRangePickerValue::custom(Date start, Date end)
{
    DateRangePickerValue value;
    value.m_kind = Kind::Custom;
    value.m_start = std::min(start, end);
    value.m_end = std::max(start, end);
    return value;
}

DateInterval DateRangePickerValue::interval() const
{
    return interval(Date::now(), Calendar::current());
}

DateInterval DateRangePickerValue::interval(Date now, Calendar const& calendar) const
{
    if (m_kind == Kind::Custom)
        return { m_start, m_end };
    if (auto relative = relativeInterval(now, calendar))
        return *relative;
    // The calendar could not place the period: today in elapsed time, so that the range
    // still has both ends.
    DateErrorLogger::log("rangeOfRelativeValue", now);
    Date dayStart = calendar.startOfDay(now);
    return { dayStart, lastInstantBefore(dayStart.addingTimeInterval(kSecondsPerDay)) };
}

std::optional<DateInterval> DateRangePickerValue::relativeInterval(Date now, Calendar const& calendar) const
{
    auto today = startOfDay(now, m_hourShift, calendar);
    if (!today)
        return std::nullopt;
    if (m_kind == Kind::PastDays) {
        long lastDay = m_offset * m_dayCount;
        if (std::labs(lastDay) > kMaximumOffset)
            return std::nullopt;
        auto first = shiftedDayStart(*today, lastDay - (m_dayCount - 1), m_hourShift, calendar);
        auto next = shiftedDayStart(*today, lastDay + 1, m_hourShift, calendar);
        if (!first || !next)
            return std::nullopt;
        return DateInterval { *first, lastInstantBefore(*next) };
    }
    // The period that holds the calendar day on which the shifted day began.
    auto current = calendar.dateInterval(m_unit, *today);
    if (!current)
        return std::nullopt;
    auto first = calendar.dateByAdding(m_unit, static_cast<int>(m_offset), current->start);
    if (!first)
        return std::nullopt;
    auto next = calendar.dateByAdding(m_unit, 1, *first);
    if (!next)
        return std::nullopt;
    auto start = dateBySettingHour(m_hourShift, *first, calendar);
    auto end = dateBySettingHour(m_hourShift, *next, calendar);
    if (!start || !end)
        return std::nullopt;
    return DateInterval { *start, lastInstantBefore(*end) };
}

DateRangePickerValue DateRangePickerValue::moved(long steps) const
{
    if (m_kind != Kind::Custom) {
        long offset = m_offset + std::clamp(steps, -2 * kMaximumOffset, 2 * kMaximumOffset);
        bool beyond = offset < -kMaximumOffset || offset > kMaximumOffset
            || (m_kind == Kind::PastDays && std::labs(offset * m_dayCount) > kMaximumOffset);
        if (beyond) {
            DateErrorLogger::log("stepBeyondCalendar");
            return *this;
        }
        auto moved = *this;
        moved.m_offset = offset;
        return moved;
    }
    auto calendar = Calendar::current();
    double days = std::max(1.0, std::round(m_end.timeIntervalSince(m_start) / kSecondsPerDay));
    double shift = days * static_cast<double>(steps);
    if (std::fabs(shift) > static_cast<double>(kMaximumOffset)) {
        DateErrorLogger::log("stepBeyondCalendar", m_start);
        return *this;
    }
    auto start = calendar.dateByAdding(CalendarUnit::Day, static_cast<int>(shift), m_start);
    auto end = calendar.dateByAdding(CalendarUnit::Day, static_cast<int>(shift), m_end);
    if (!start || !end) {
        DateErrorLogger::log("stepBeyondCalendar", m_start);
        return *this;
    }
    return custom(*start, *end);
}

std::string DateRangePickerValue::description() const
{
    if (m_kind == Kind::Custom)
        return "custom";
    if (m_kind == Kind::PastDays) {
        auto text = "past " + std::to_string(m_dayCount) + (m_dayCount == 1 ? " day" : " days");
        if (m_offset != 0)
            text += ", " + std::to_string(std::labs(m_offset)) + (m_offset < 0 ? " back" : " ahead");
        return text;
    }
    char const* unit = "day";
    switch (m_unit) {
    case CalendarUnit::WeekOfYear:
        unit = "week";
        break;
    case CalendarUnit::Month:
        unit = "month";
        break;
    case CalendarUnit::Year:
        unit = "year";
        break;
    default:
        break;
    }
    std::string name(unit);
    if (m_offset == 0)
        return name == "day" ? "today" : "this " + name;
    if (m_offset == -1)
        return name == "day" ? "yesterday" : "last " + name;
    return std::to_string(std::labs(m_offset)) + " " + name + "s " + (m_offset < 0 ? "ago" : "ahead");
}

Value::Bytes DateRangePickerValue::data() const
{
    nlohmann::json object;
    switch (m_kind) {
    case Kind::PastDays:
        object = { { kKindKey, kPastDaysKind }, { kDayCountKey, m_dayCount }, { kOffsetKey, m_offset }, { kHourShiftKey, m_hourShift } };
        break;
    case Kind::CalendarPeriod:
        object = { { kKindKey, kCalendarPeriodKind }, { kOffsetKey, m_offset }, { kUnitKey, static_cast<unsigned>(m_unit) },
            { kHourShiftKey, m_hourShift } };
        break;
    case Kind::Custom:
        object = { { kKindKey, kCustomKind }, { kStartKey, m_start.timeIntervalSince1970() }, { kEndKey, m_end.timeIntervalSince1970() } };
        break;
    }
    auto text = object.dump();
    return Value::Bytes(text.begin(), text.end());
}

std::optional<DateRangePickerValue> DateRangePickerValue::fromData(Value::Bytes const& data)
{
    auto object = nlohmann::json::parse(data.begin(), data.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return std::nullopt;
    auto kind = object.find(kKindKey);
    if (kind == object.end() || !kind->is_string())
        return std::nullopt;
    auto const& name = kind->get_ref<std::string const&>();

    if (name == kCustomKind) {
        auto start = finiteNumber(object, kStartKey);
        auto end = finiteNumber(object, kEndKey);
        if (!start || !end || *end < *start)
            return std::nullopt;
        return custom(Date(*start), Date(*end));
    }
    auto offset = integer(object, kOffsetKey);
    auto hourShift = integer(object, kHourShiftKey);
    if (!offset || !hourShift || std::labs(*offset) > kMaximumOffset || !isValidHourShift(*hourShift))
        return std::nullopt;
    if (name == kPastDaysKind) {
        auto dayCount = integer(object, kDayCountKey);
        if (!dayCount || *dayCount < 1 || *dayCount > kMaximumDayCount)
            return std::nullopt;
        return pastDays(*dayCount, *hourShift, *offset);
    }
    if (name == kCalendarPeriodKind) {
        auto unit = integer(object, kUnitKey);
        if (!unit || *unit < 0 || !isPeriodUnit(static_cast<CalendarUnit>(*unit)))
            return std::nullopt;
        return calendarPeriod(*offset, static_cast<CalendarUnit>(*unit), *hourShift);
    }
    return std::nullopt;
}

std::optional<Date> DateRangePickerValue::dateBySettingHour(long hour, Date date, Calendar const& calendar)
{
    if (hour < 0 || hour > 23)
        return std::nullopt;
    return calendar.dateBySettingHour(static_cast<int>(hour), 0, 0, date);
}

std::optional<Date> DateRangePickerValue::startOfDay(Date date, long hourShift, Calendar const& calendar)
{
    auto start = dateBySettingHour(hourShift, date, calendar);
    if (!start)
        return std::nullopt;
    if (date >= *start)
        return start;
    // Before the day-start hour: still the day that began the calendar day before.
    return shiftedDayStart(*start, -1, hourShift, calendar);
}

std::optional<Date> DateRangePickerValue::endOfDay(Date date, long hourShift, Calendar const& calendar)
{
    auto start = startOfDay(date, hourShift, calendar);
    if (!start)
        return std::nullopt;
    auto next = shiftedDayStart(*start, 1, hourShift, calendar);
    if (!next)
        return std::nullopt;
    return lastInstantBefore(*next);
}

}

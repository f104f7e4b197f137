#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

namespace kit {

// Calendar units with the raw values of the desktop platform, which stored date ranges use
// (day 16, week of year 8192, month 8, year 4).
enum class CalendarUnit : unsigned {
    Era = 2,
    Year = 4,
    Month = 8,
    Day = 16,
    Hour = 32,
    Minute = 64,
    Second = 128,
    Weekday = 512,
    WeekOfYear = 8192,
};

// Fields of a date in a calendar. Read from a date, every field is set; to make a date, unset
// fields take the calendar's defaults (year 1, January, the 1st, 00:00:00) and the weekday is
// not used. Weekday counts from 1 (Sunday) to 7 (Saturday).
struct DateComponents {
    std::optional<int> year {};
    std::optional<int> month {};
    std::optional<int> day {};
    std::optional<int> hour {};
    std::optional<int> minute {};
    std::optional<int> second {};
    std::optional<int> weekday {};

    bool operator==(DateComponents const&) const = default;
};

// A half-open stretch of time [start, end).
struct DateInterval {
    Date start;
    Date end;

    double duration() const { return end.timeIntervalSince(start); }
    bool contains(Date date) const { return date >= start && date < end; }
    bool operator==(DateInterval const&) const = default;
};

// The Gregorian calendar in a time zone and a locale, on ICU. A value: copies are cheap and
// may be used on any thread (each operation works on its own ICU calendar). Arithmetic follows
// wall-clock time: adding a day across a daylight-saving change keeps the time of day, adding
// hours adds elapsed time. `current()` is fetched anew when the zone may have changed.
class Calendar {
public:
    // The user's calendar: the default time zone (the test override, else $TZ, else the
    // system's zone) and the current locale (Localization::currentLocaleIdentifier()).
    static Calendar current();
    // A calendar in a named zone ("Europe/Berlin", "UTC"); fails for an unknown zone.
    static Result<Calendar> withTimeZone(std::string_view identifier, std::string_view locale = {});

    // The zone `current()` uses; none puts the real one back.
    static void setDefaultTimeZoneForTesting(std::optional<std::string> identifier);
    static std::string defaultTimeZoneIdentifier();

    std::string const& timeZoneIdentifier() const;
    std::string const& localeIdentifier() const;
    // Seconds east of UTC at that date.
    int secondsFromGMT(Date date) const;

    // 1 is Sunday, 2 Monday ... 7 Saturday; from the locale unless set.
    int firstWeekday() const { return m_firstWeekday; }
    void setFirstWeekday(int weekday);

    DateComponents components(Date date) const;
    int component(CalendarUnit unit, Date date) const;
    // Out-of-range fields roll over (the 32nd of January is the 1st of February). A wall time
    // skipped by a daylight-saving change is read with the offset before the change, so it moves
    // on by the length of the gap (02:30 becomes 03:30); a repeated one is the earlier instant.
    // Adding days, weeks, months or years follows the same rule.
    std::optional<Date> date(DateComponents const& components) const;

    // Supported units: second, minute, hour, day, week of year, month, year. Adding months or
    // years clamps the day to the length of the month (31 January + 1 month = 28/29 February).
    std::optional<Date> dateByAdding(CalendarUnit unit, int value, Date date) const;
    // The same day at the given time of day; none for fields out of range.
    std::optional<Date> dateBySettingHour(int hour, int minute, int second, Date date) const;

    // The first instant of the day (not always midnight: some zones skip midnight).
    Date startOfDay(Date date) const;
    Date startOfWeek(Date date) const;
    Date startOfMonth(Date date) const;
    Date startOfYear(Date date) const;
    // The unit (minute, hour, day, week of year, month, year) that contains the date.
    std::optional<DateInterval> dateInterval(CalendarUnit unit, Date date) const;

    bool isDateInSameDay(Date a, Date b) const;
    // Whether the date falls on the day of Date::now() (the installed clock).
    bool isDateInToday(Date date) const;

    struct State;

private:
    explicit Calendar(std::shared_ptr<State const> state, int firstWeekday);

    // The zone, the locale and a prototype ICU calendar that every operation clones.
    std::shared_ptr<State const> m_state;
    int m_firstWeekday = 1;
};

// Reads an ISO 8601 date-time with a zone: "2026-03-29T01:30:00Z", "2026-03-29T03:30:00.25+02:00"
// or "+0200". None for any other form and for impossible fields (30 February, 24:00).
std::optional<Date> dateFromISO8601(std::string_view text);

}

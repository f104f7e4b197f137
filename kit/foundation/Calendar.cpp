#include "kit/foundation/Calendar.h"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <mutex>

#include <fmt/format.h>

#include "kit/foundation/Localization.h"

namespace kit {

struct Calendar::State {
    std::string zoneIdentifier;
    std::string localeIdentifier;
    std::unique_ptr<icu::Calendar> prototype;
};

namespace {

constexpr double kMillisecondsPerSecond = 1000.0;

std::mutex g_mutex;
std::optional<std::string> g_timeZoneOverride;
std::map<std::pair<std::string, std::string>, std::shared_ptr<Calendar::State const>> g_states;

std::string toUtf8(icu::UnicodeString const& text)
{
    std::string out;
    text.toUTF8String(out);
    return out;
}

std::unique_ptr<icu::TimeZone> makeZone(std::string const& identifier)
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(identifier)));
    if (!zone)
        return nullptr;
    icu::UnicodeString id;
    zone->getID(id);
    if (id == icu::UnicodeString(UCAL_UNKNOWN_ZONE_ID) && identifier != UCAL_UNKNOWN_ZONE_ID)
        return nullptr;
    return zone;
}

// The zone named by $TZ when it is an Olson name (":Europe/Berlin" and zoneinfo paths too).
std::optional<std::string> zoneFromEnvironment()
{
    char const* value = std::getenv("TZ");
    if (!value)
        return std::nullopt;
    std::string_view text = value;
    if (text.starts_with(":"))
        text.remove_prefix(1);
    if (text.empty())
        return std::string("UTC");
    if (auto at = text.find("zoneinfo/"); at != std::string_view::npos)
        text.remove_prefix(at + 9);
    std::string identifier(text);
    if (!makeZone(identifier))
        return std::nullopt;
    return identifier;
}

std::string const& hostZone()
{
    static std::string const zone = [] {
        std::unique_ptr<icu::TimeZone> host(icu::TimeZone::detectHostTimeZone());
        if (!host)
            return std::string("UTC");
        icu::UnicodeString id;
        host->getID(id);
        auto text = toUtf8(id);
        return text == UCAL_UNKNOWN_ZONE_ID ? std::string("UTC") : text;
    }();
    return zone;
}

Result<std::shared_ptr<Calendar::State const>> stateFor(std::string const& zoneIdentifier, std::string const& locale)
{
    std::lock_guard lock(g_mutex);
    auto key = std::make_pair(zoneIdentifier, locale);
    if (auto found = g_states.find(key); found != g_states.end())
        return found->second;

    auto zone = makeZone(zoneIdentifier);
    if (!zone)
        return Error(fmt::format("Unknown time zone \"{}\"", zoneIdentifier));
    UErrorCode status = U_ZERO_ERROR;
    auto calendar = std::make_unique<icu::GregorianCalendar>(zone.release(), icu::Locale(locale.c_str()), status);
    if (U_FAILURE(status))
        return Error(fmt::format("Cannot make a calendar for \"{}\": {}", locale, u_errorName(status)));
    calendar->setLenient(true);
    // A wall time that a daylight-saving change skips is read with the offset before the change
    // (02:30 becomes 03:30, a skipped midnight 01:00); one it repeats means the earlier instant.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_LAST);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);

    auto state = std::make_shared<Calendar::State>();
    state->zoneIdentifier = zoneIdentifier;
    state->localeIdentifier = locale;
    state->prototype = std::move(calendar);
    std::shared_ptr<Calendar::State const> shared = std::move(state);
    g_states.emplace(key, shared);
    return shared;
}

double toMilliseconds(Date date)
{
    return date.timeIntervalSince1970() * kMillisecondsPerSecond;
}

Date fromMilliseconds(UDate milliseconds)
{
    return Date(milliseconds / kMillisecondsPerSecond);
}

std::optional<UCalendarDateFields> fieldFor(CalendarUnit unit)
{
    switch (unit) {
    case CalendarUnit::Era:
        return UCAL_ERA;
    case CalendarUnit::Year:
        return UCAL_YEAR;
    case CalendarUnit::Month:
        return UCAL_MONTH;
    case CalendarUnit::Day:
        return UCAL_DATE;
    case CalendarUnit::Hour:
        return UCAL_HOUR_OF_DAY;
    case CalendarUnit::Minute:
        return UCAL_MINUTE;
    case CalendarUnit::Second:
        return UCAL_SECOND;
    case CalendarUnit::Weekday:
        return UCAL_DAY_OF_WEEK;
    case CalendarUnit::WeekOfYear:
        return UCAL_WEEK_OF_YEAR;
    }
    return std::nullopt;
}

}

Calendar::Calendar(std::shared_ptr<State const> state, int firstWeekday)
    : m_state(std::move(state))
    , m_firstWeekday(firstWeekday)
{
}

namespace {

// A fresh ICU calendar set to the date, for one operation.
class Working {
public:
    Working(Calendar::State const& state, int firstWeekday)
        : m_calendar(state.prototype->clone())
    {
        m_calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(firstWeekday));
    }

    icu::Calendar& operator*() { return *m_calendar; }
    icu::Calendar* operator->() { return m_calendar.get(); }

    void setDate(Date date)
    {
        UErrorCode status = U_ZERO_ERROR;
        m_calendar->setTime(toMilliseconds(date), status);
    }
    std::optional<Date> date()
    {
        UErrorCode status = U_ZERO_ERROR;
        UDate time = m_calendar->getTime(status);
        if (U_FAILURE(status))
            return std::nullopt;
        return fromMilliseconds(time);
    }
    int get(UCalendarDateFields field)
    {
        UErrorCode status = U_ZERO_ERROR;
        int value = m_calendar->get(field, status);
        return U_FAILURE(status) ? 0 : value;
    }
    // Midnight (or the first valid time after it) of the given day; fields may roll over.
    std::optional<Date> dateOfDay(int era, int year, int month0, int day)
    {
        m_calendar->clear();
        m_calendar->set(UCAL_ERA, era);
        m_calendar->set(year, month0, day, 0, 0, 0);
        return date();
    }

private:
    std::unique_ptr<icu::Calendar> m_calendar;
};

}

Calendar Calendar::current()
{
    auto state = stateFor(defaultTimeZoneIdentifier(), Localization::currentLocaleIdentifier());
    if (!state)
        state = stateFor("UTC", "en_US_POSIX");
    KIT_ASSERT(state.ok(), "the UTC calendar must exist");
    auto& prototype = *state.value()->prototype;
    return Calendar(state.value(), static_cast<int>(prototype.getFirstDayOfWeek()));
}

Result<Calendar> Calendar::withTimeZone(std::string_view identifier, std::string_view locale)
{
    std::string localeText = locale.empty() ? Localization::currentLocaleIdentifier() : std::string(locale);
    auto state = stateFor(std::string(identifier), localeText);
    if (!state)
        return state.error();
    auto& prototype = *state.value()->prototype;
    return Calendar(state.value(), static_cast<int>(prototype.getFirstDayOfWeek()));
}

void Calendar::setDefaultTimeZoneForTesting(std::optional<std::string> identifier)
{
    std::lock_guard lock(g_mutex);
    g_timeZoneOverride = std::move(identifier);
}

std::string Calendar::defaultTimeZoneIdentifier()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_timeZoneOverride)
            return *g_timeZoneOverride;
    }
    if (auto fromEnvironment = zoneFromEnvironment())
        return *fromEnvironment;
    return hostZone();
}

std::string const& Calendar::timeZoneIdentifier() const
{
    return m_state->zoneIdentifier;
}

std::string const& Calendar::localeIdentifier() const
{
    return m_state->localeIdentifier;
}

int Calendar::secondsFromGMT(Date date) const
{
    int32_t raw = 0;
    int32_t daylight = 0;
    UErrorCode status = U_ZERO_ERROR;
    m_state->prototype->getTimeZone().getOffset(toMilliseconds(date), false, raw, daylight, status);
    if (U_FAILURE(status))
        return 0;
    return (raw + daylight) / 1000;
}

void Calendar::setFirstWeekday(int weekday)
{
    KIT_ASSERT(weekday >= 1 && weekday <= 7, "a weekday is 1 (Sunday) to 7 (Saturday)");
    m_firstWeekday = weekday;
}

DateComponents Calendar::components(Date date) const
{
    Working calendar(*m_state, m_firstWeekday);
    calendar.setDate(date);
    DateComponents components;
    components.year = calendar.get(UCAL_YEAR);
    components.month = calendar.get(UCAL_MONTH) + 1;
    components.day = calendar.get(UCAL_DATE);
    components.hour = calendar.get(UCAL_HOUR_OF_DAY);
    components.minute = calendar.get(UCAL_MINUTE);
    components.second = calendar.get(UCAL_SECOND);
    components.weekday = calendar.get(UCAL_DAY_OF_WEEK);
    return components;
}

int Calendar::component(CalendarUnit unit, Date date) const
{
    auto field = fieldFor(unit);
    if (!field)
        return 0;
    Working calendar(*m_state, m_firstWeekday);
    calendar.setDate(date);
    int value = calendar.get(*field);
    return unit == CalendarUnit::Month ? value + 1 : value;
}

std::optional<Date> Calendar::date(DateComponents const& components) const
{
    Working calendar(*m_state, m_firstWeekday);
    calendar->clear();
    calendar->set(UCAL_ERA, 1);
    calendar->set(components.year.value_or(1), components.month.value_or(1) - 1, components.day.value_or(1),
        components.hour.value_or(0), components.minute.value_or(0), components.second.value_or(0));
    return calendar.date();
}

std::optional<Date> Calendar::dateByAdding(CalendarUnit unit, int value, Date date) const
{
    // Hours and smaller are elapsed time, whatever the wall clock does.
    switch (unit) {
    case CalendarUnit::Second:
        return date.addingTimeInterval(value);
    case CalendarUnit::Minute:
        return date.addingTimeInterval(value * 60.0);
    case CalendarUnit::Hour:
        return date.addingTimeInterval(value * 3600.0);
    case CalendarUnit::Day:
    case CalendarUnit::WeekOfYear:
    case CalendarUnit::Month:
    case CalendarUnit::Year:
        break;
    default:
        return std::nullopt;
    }
    Working calendar(*m_state, m_firstWeekday);
    calendar.setDate(date);
    double fraction = date.timeIntervalSince1970() * kMillisecondsPerSecond;
    fraction -= std::floor(fraction);
    UErrorCode status = U_ZERO_ERROR;
    calendar->add(*fieldFor(unit), value, status);
    if (U_FAILURE(status))
        return std::nullopt;
    auto result = calendar.date();
    if (!result)
        return std::nullopt;
    // ICU keeps whole milliseconds; the rest of the fraction is put back.
    return result->addingTimeInterval(fraction / kMillisecondsPerSecond);
}

std::optional<Date> Calendar::dateBySettingHour(int hour, int minute, int second, Date date) const
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    Working calendar(*m_state, m_firstWeekday);
    calendar.setDate(date);
    int era = calendar.get(UCAL_ERA);
    int year = calendar.get(UCAL_YEAR);
    int month = calendar.get(UCAL_MONTH);
    int day = calendar.get(UCAL_DATE);
    calendar->clear();
    calendar->set(UCAL_ERA, era);
    calendar->set(year, month, day, hour, minute, second);
    return calendar.date();
}

Date Calendar::startOfDay(Date date) const
{
    Working calendar(*m_state, m_firstWeekday);
    calendar.setDate(date);
    auto start = calendar.dateOfDay(calendar.get(UCAL_ERA), calendar.get(UCAL_YEAR), calendar.get(UCAL_MONTH),
        calendar.get(UCAL_DATE));
    return start.value_or(date);
}

Date Calendar::startOfWeek(Date date) const
{
    Working calendar(*m_state, m_firstWeekday);
    calendar.setDate(date);
    int back = (calendar.get(UCAL_DAY_OF_WEEK) - m_firstWeekday + 7) % 7;
    auto start = calendar.dateOfDay(calendar.get(UCAL_ERA), calendar.get(UCAL_YEAR), calendar.get(UCAL_MONTH),
        calendar.get(UCAL_DATE) - back);
    return start.value_or(date);
}

Date Calendar::startOfMonth(Date date) const
{
    Working calendar(*m_state, m_firstWeekday);
    calendar.setDate(date);
    return calendar.dateOfDay(calendar.get(UCAL_ERA), calendar.get(UCAL_YEAR), calendar.get(UCAL_MONTH), 1)
        .value_or(date);
}

Date Calendar::startOfYear(Date date) const
{
    Working calendar(*m_state, m_firstWeekday);
    calendar.setDate(date);
    return calendar.dateOfDay(calendar.get(UCAL_ERA), calendar.get(UCAL_YEAR), 0, 1).value_or(date);
}

std::optional<DateInterval> Calendar::dateInterval(CalendarUnit unit, Date date) const
{
    auto interval = [&](Date start, CalendarUnit step) -> std::optional<DateInterval> {
        auto next = dateByAdding(step, 1, start);
        if (!next)
            return std::nullopt;
        // The next period starts at the start of its own day (a skipped midnight moves it).
        Date end = (step == CalendarUnit::Minute || step == CalendarUnit::Hour) ? *next : startOfDay(*next);
        return DateInterval { start, end };
    };
    switch (unit) {
    case CalendarUnit::Minute:
    case CalendarUnit::Hour: {
        Working calendar(*m_state, m_firstWeekday);
        calendar.setDate(date);
        double intoUnit = calendar.get(UCAL_SECOND) + calendar.get(UCAL_MILLISECOND) / kMillisecondsPerSecond;
        if (unit == CalendarUnit::Hour)
            intoUnit += calendar.get(UCAL_MINUTE) * 60.0;
        double whole = std::floor(date.timeIntervalSince1970() * kMillisecondsPerSecond) / kMillisecondsPerSecond;
        return interval(Date(whole - intoUnit), unit);
    }
    case CalendarUnit::Day:
        return interval(startOfDay(date), CalendarUnit::Day);
    case CalendarUnit::WeekOfYear:
        return interval(startOfWeek(date), CalendarUnit::WeekOfYear);
    case CalendarUnit::Month:
        return interval(startOfMonth(date), CalendarUnit::Month);
    case CalendarUnit::Year:
        return interval(startOfYear(date), CalendarUnit::Year);
    default:
        return std::nullopt;
    }
}

bool Calendar::isDateInSameDay(Date a, Date b) const
{
    return startOfDay(a) == startOfDay(b);
}

bool Calendar::isDateInToday(Date date) const
{
    return isDateInSameDay(date, Date::now());
}

namespace {

bool readDigits(std::string_view& text, std::size_t count, int& value)
{
    if (text.size() < count)
        return false;
    value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        char c = text[i];
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
    }
    text.remove_prefix(count);
    return true;
}

bool readCharacter(std::string_view& text, char expected)
{
    if (text.empty() || text.front() != expected)
        return false;
    text.remove_prefix(1);
    return true;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int kDays[] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    return month == 2 && isLeapYear(year) ? 29 : kDays[month - 1];
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long daysFromCivil(int year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    long long era = (year >= 0 ? year : year - 399) / 400;
    long long yearOfEra = year - era * 400;
    long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

}

std::optional<Date> dateFromISO8601(std::string_view text)
{
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!readDigits(text, 4, year) || !readCharacter(text, '-') || !readDigits(text, 2, month)
        || !readCharacter(text, '-') || !readDigits(text, 2, day))
        return std::nullopt;
    if (!readCharacter(text, 'T') || !readDigits(text, 2, hour) || !readCharacter(text, ':')
        || !readDigits(text, 2, minute) || !readCharacter(text, ':') || !readDigits(text, 2, second))
        return std::nullopt;
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month) || hour > 23 || minute > 59
        || second > 59)
        return std::nullopt;

    double fraction = 0;
    if (readCharacter(text, '.') || readCharacter(text, ',')) {
        double scale = 0.1;
        std::size_t digits = 0;
        while (!text.empty() && text.front() >= '0' && text.front() <= '9') {
            fraction += (text.front() - '0') * scale;
            scale /= 10;
            text.remove_prefix(1);
            ++digits;
        }
        if (digits == 0)
            return std::nullopt;
    }

    int offset = 0;
    if (readCharacter(text, 'Z')) {
        offset = 0;
    } else {
        int sign = 0;
        if (readCharacter(text, '+'))
            sign = 1;
        else if (readCharacter(text, '-'))
            sign = -1;
        else
            return std::nullopt;
        int offsetHours = 0, offsetMinutes = 0;
        if (!readDigits(text, 2, offsetHours))
            return std::nullopt;
        readCharacter(text, ':');
        if (!readDigits(text, 2, offsetMinutes) || offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        offset = sign * (offsetHours * 3600 + offsetMinutes * 60);
    }
    if (!text.empty())
        return std::nullopt;

    double seconds = static_cast<double>(daysFromCivil(year, month, day)) * 86400.0 + hour * 3600.0 + minute * 60.0
        + second - offset;
    return Date(seconds + fraction);
}

}

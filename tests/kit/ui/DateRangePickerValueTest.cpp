#include "kit/ui/DateRangePickerValue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/testing/ManualClock.h"
#include "kit/ui/DateErrorLogger.h"

namespace kit {

// Failures name the value.
static void PrintTo(DateRangePickerValue const& value, std::ostream* out)
{
    *out << value.description() << " (hour shift " << value.hourShift() << ")";
}

}

namespace {

using kit::CalendarUnit;
using kit::Date;
using Value = kit::DateRangePickerValue;

constexpr double kMillisecond = 0.001;

// 2026-12-21 09:00:00 UTC, a Monday: the manual clock's start.
constexpr double kMonday = 1797843600;
constexpr double kHour = 3600;
constexpr double kDay = 86400;
constexpr double kDecember21 = kMonday - 9 * kHour;

kit::Calendar calendarIn(char const* zone)
{
    // Weeks begin on Monday there, whatever the machine's locale.
    auto calendar = kit::Calendar::withTimeZone(zone, "en_GB");
    EXPECT_TRUE(calendar.ok());
    return calendar.value();
}

class DateRangePickerValueTest : public ::testing::Test {
protected:
    DateRangePickerValueTest()
    {
        kit::Calendar::setDefaultTimeZoneForTesting("UTC");
        kit::DateErrorLogger::install([this](std::string const& context, std::optional<Date> const&) { errors.push_back(context); });
    }
    ~DateRangePickerValueTest() override
    {
        kit::DateErrorLogger::resetForTesting();
        kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt);
    }

    kit::testing::ManualClock m_clock;
    std::vector<std::string> errors;
};

TEST_F(DateRangePickerValueTest, EachKindRunsFromTheStartOfItsFirstDayToTheLastMillisecondOfItsLastDay)
{
    struct Case {
        char const* name;
        Value value;
        double start;
        double next;
    };
    Case const cases[] = {
        { "today", Value::calendarPeriod(0, CalendarUnit::Day, 0), kDecember21, kDecember21 + kDay },
        { "today, days from 04:00", Value::calendarPeriod(0, CalendarUnit::Day, 4), kDecember21 + 4 * kHour, kDecember21 + kDay + 4 * kHour },
        { "today before the day-start hour is the day before", Value::calendarPeriod(0, CalendarUnit::Day, 10),
            kDecember21 - kDay + 10 * kHour, kDecember21 + 10 * kHour },
        { "yesterday", Value::calendarPeriod(-1, CalendarUnit::Day, 0), kDecember21 - kDay, kDecember21 },
        { "this week, from Monday", Value::calendarPeriod(0, CalendarUnit::WeekOfYear, 0), kDecember21, kDecember21 + 7 * kDay },
        { "this month", Value::calendarPeriod(0, CalendarUnit::Month, 0), kDecember21 - 20 * kDay, kDecember21 + 11 * kDay },
        { "last year, days from 04:00", Value::calendarPeriod(-1, CalendarUnit::Year, 4), 1735704000, 1767240000 },
        { "past 7 days", Value::pastDays(7, 0), kDecember21 - 6 * kDay, kDecember21 + kDay },
        { "the 7 days before those", Value::pastDays(7, 0, -1), kDecember21 - 13 * kDay, kDecember21 - 6 * kDay },
        { "past 1 day is today", Value::pastDays(1, 0), kDecember21, kDecember21 + kDay },
    };
    auto calendar = calendarIn("UTC");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto interval = c.value.interval(Date(kMonday), calendar);
        EXPECT_EQ(interval.start, Date(c.start));
        EXPECT_EQ(interval.end, Date(c.next - kMillisecond));
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(DateRangePickerValueTest, RelativeValuesFollowTheClockAndCustomOnesStay)
{
    auto today = Value::calendarPeriod(0, CalendarUnit::Day, 0);
    auto custom = Value::custom(Date(kDecember21), Date(kDecember21 + kDay));
    EXPECT_EQ(today.start(), Date(kDecember21));
    m_clock.advance(kDay);
    EXPECT_EQ(today.start(), Date(kDecember21 + kDay));
    EXPECT_EQ(custom.start(), Date(kDecember21));
    EXPECT_EQ(custom.end(), Date(kDecember21 + kDay));
}

TEST_F(DateRangePickerValueTest, AStepMovesByTheValuesOwnUnit)
{
    struct Case {
        char const* name;
        Value value;
        long steps;
        Value expected;
    };
    Case const cases[] = {
        { "a period back", Value::calendarPeriod(0, CalendarUnit::Month, 4), -1, Value::calendarPeriod(-1, CalendarUnit::Month, 4) },
        { "a period forward", Value::calendarPeriod(-3, CalendarUnit::WeekOfYear, 0), 2, Value::calendarPeriod(-1, CalendarUnit::WeekOfYear, 0) },
        { "past days by their count", Value::pastDays(7, 0), -1, Value::pastDays(7, 0, -1) },
        { "a custom range by its days", Value::custom(Date(kDecember21), Date(kDecember21 + 2 * kDay - kMillisecond)), -1,
            Value::custom(Date(kDecember21 - 2 * kDay), Date(kDecember21 - kMillisecond)) },
        { "no step", Value::pastDays(30, 2), 0, Value::pastDays(30, 2) },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.moved(c.steps), c.expected);
    }
    auto moved = Value::pastDays(7, 0).moved(-1).interval(Date(kMonday), calendarIn("UTC"));
    EXPECT_EQ(moved.start, Date(kDecember21 - 13 * kDay));
    EXPECT_TRUE(errors.empty());
}

TEST_F(DateRangePickerValueTest, AStepBeyondTheCalendarLeavesTheValueAndIsLogged)
{
    auto far = Value::calendarPeriod(-Value::kMaximumOffset, CalendarUnit::Year, 0);
    EXPECT_EQ(far.moved(-1), far);
    auto days = Value::pastDays(Value::kMaximumDayCount, 0);
    EXPECT_EQ(days.moved(-2), days);
    EXPECT_EQ(errors, (std::vector<std::string> { "stepBeyondCalendar", "stepBeyondCalendar" }));
}

TEST_F(DateRangePickerValueTest, TheDataFormReadsBackEqual)
{
    Value const values[] = {
        Value::calendarPeriod(0, CalendarUnit::Day, 0),
        Value::calendarPeriod(-1, CalendarUnit::WeekOfYear, 4),
        Value::calendarPeriod(5, CalendarUnit::Month, 23),
        Value::calendarPeriod(-2, CalendarUnit::Year, 1),
        Value::pastDays(7, 4),
        Value::pastDays(30, 0, -3),
        Value::custom(Date(978307200), Date(978393600)),
        Value::custom(Date(kMonday + 0.25), Date(kMonday + 0.75)),
    };
    for (auto const& value : values) {
        auto data = value.data();
        SCOPED_TRACE(std::string(data.begin(), data.end()));
        auto read = Value::fromData(data);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, value);
    }
    EXPECT_NE(Value::pastDays(7, 0), Value::pastDays(7, 1));
    EXPECT_NE(Value::calendarPeriod(0, CalendarUnit::Day, 0), Value::pastDays(1, 0)) << "the same days, another kind";
}

TEST_F(DateRangePickerValueTest, DataOfAnyOtherFormReadsAsNone)
{
    char const* const texts[] = {
        "",
        "MainWindowControllerDateRange",
        "[]",
        R"({"offset":0,"unit":16,"hourShift":0})",
        R"({"kind":"week","offset":0,"unit":16,"hourShift":0})",
        R"({"kind":"calendarPeriod","offset":0,"unit":32,"hourShift":0})",
        R"({"kind":"calendarPeriod","offset":"0","unit":16,"hourShift":0})",
        R"({"kind":"calendarPeriod","offset":0,"unit":16,"hourShift":24})",
        R"({"kind":"calendarPeriod","offset":100001,"unit":16,"hourShift":0})",
        R"({"kind":"pastDays","dayCount":0,"offset":0,"hourShift":0})",
        R"({"kind":"pastDays","dayCount":7.5,"offset":0,"hourShift":0})",
        R"({"kind":"custom","start":10,"end":5})",
        R"({"kind":"custom","start":10})",
    };
    for (auto const* text : texts) {
        SCOPED_TRACE(text);
        std::string form(text);
        EXPECT_FALSE(Value::fromData(kit::Value::Bytes(form.begin(), form.end())));
    }
}

TEST_F(DateRangePickerValueTest, BuiltValuesStayWithinWhatTheirDataFormAccepts)
{
    EXPECT_EQ(Value::pastDays(0, 0).dayCount(), 1);
    EXPECT_EQ(Value::pastDays(7, 30).hourShift(), 0);
    EXPECT_EQ(Value::calendarPeriod(0, CalendarUnit::Hour, 0).unit(), CalendarUnit::Day);
    auto swapped = Value::custom(Date(20), Date(10));
    EXPECT_EQ(swapped.start(), Date(10));
    EXPECT_EQ(swapped.end(), Date(20));
}

TEST_F(DateRangePickerValueTest, TheEndOfADayIsItsLastInstantSoThatItIsItsOwnEnd)
{
    struct Case {
        char const* name;
        char const* zone;
        double date;
        long hourShift;
        double next;
    };
    Case const cases[] = {
        { "midday", "UTC", kMonday, 0, kDecember21 + kDay },
        { "days from 04:00, after it", "UTC", kMonday, 4, kDecember21 + kDay + 4 * kHour },
        { "days from 04:00, before it", "UTC", kDecember21 + 2 * kHour, 4, kDecember21 + 4 * kHour },
        { "the first instant of a day", "UTC", kDecember21, 0, kDecember21 + kDay },
        // 29 March 2026 in Berlin has 23 hours: midnight to midnight is 22:00 to 22:00 UTC.
        { "a day that loses an hour", "Europe/Berlin", 1774785600, 0, 1774821600 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto calendar = calendarIn(c.zone);
        auto end = Value::endOfDay(Date(c.date), c.hourShift, calendar);
        ASSERT_TRUE(end);
        EXPECT_EQ(*end, Date(c.next - kMillisecond));
        EXPECT_EQ(Value::endOfDay(*end, c.hourShift, calendar), end) << "the end of the day holding an end";
    }
    EXPECT_EQ(Value::dateBySettingHour(4, Date(kMonday), calendarIn("UTC")), Date(kDecember21 + 4 * kHour));
    EXPECT_FALSE(Value::dateBySettingHour(24, Date(kMonday), calendarIn("UTC")));
    EXPECT_FALSE(Value::endOfDay(Date(kMonday), -1, calendarIn("UTC")));
}

TEST_F(DateRangePickerValueTest, TheDescriptionNamesTheRangeInWords)
{
    struct Case {
        Value value;
        char const* text;
    };
    Case const cases[] = {
        { Value::calendarPeriod(0, CalendarUnit::Day, 4), "today" },
        { Value::calendarPeriod(-1, CalendarUnit::Day, 0), "yesterday" },
        { Value::calendarPeriod(0, CalendarUnit::WeekOfYear, 0), "this week" },
        { Value::calendarPeriod(-1, CalendarUnit::Month, 0), "last month" },
        { Value::calendarPeriod(-3, CalendarUnit::Year, 0), "3 years ago" },
        { Value::calendarPeriod(2, CalendarUnit::Day, 0), "2 days ahead" },
        { Value::pastDays(1, 0), "past 1 day" },
        { Value::pastDays(7, 0, -2), "past 7 days, 2 back" },
        { Value::custom(Date(0), Date(10)), "custom" },
    };
    for (auto const& c : cases)
        EXPECT_EQ(c.value.description(), c.text);
}

}

#include "kit/foundation/Calendar.h"

#include <gtest/gtest.h>

#include <thread>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/SteppedClock.h"

using kit::Calendar;
using kit::CalendarUnit;
using kit::Date;
using kit::DateComponents;

namespace {

// Instants in Europe/Berlin around the changes of 2026 (29 March, 02:00 -> 03:00;
// 25 October, 03:00 -> 02:00).
constexpr Date kMarch28Noon { 1774695600.0 };
constexpr Date kMarch29Midnight { 1774738800.0 };
constexpr Date kMarch29Noon { 1774778400.0 };
constexpr Date kMarch30Midnight { 1774821600.0 };
constexpr Date kMarch29_0130 { 1774744200.0 };
constexpr Date kMarch29_0300 { 1774746000.0 };
constexpr Date kOctober24Noon { 1792836000.0 };
constexpr Date kOctober25Midnight { 1792879200.0 };
constexpr Date kOctober25Noon { 1792926000.0 };
constexpr Date kOctober26Midnight { 1792969200.0 };
constexpr Date kOctober25_0230First { 1792888200.0 };

Calendar berlin(char const* locale = "de_DE")
{
    auto calendar = Calendar::withTimeZone("Europe/Berlin", locale);
    EXPECT_TRUE(calendar.ok());
    return std::move(calendar).value();
}

class CalendarTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        Calendar::setDefaultTimeZoneForTesting(std::nullopt);
        kit::Localization::resetForTesting();
        kit::Clock::setCurrent(nullptr);
    }
};

}

TEST_F(CalendarTest, StartOfDayAcrossDaylightSavingChanges)
{
    auto calendar = berlin();
    EXPECT_EQ(calendar.startOfDay(kMarch29Noon), kMarch29Midnight);
    EXPECT_EQ(calendar.startOfDay(kMarch29Midnight), kMarch29Midnight);
    EXPECT_EQ(calendar.startOfDay(kMarch30Midnight.addingTimeInterval(-0.001)), kMarch29Midnight);
    EXPECT_EQ(calendar.startOfDay(kOctober25Noon), kOctober25Midnight);

    auto spring = calendar.dateInterval(CalendarUnit::Day, kMarch29Noon);
    ASSERT_TRUE(spring);
    EXPECT_EQ(spring->start, kMarch29Midnight);
    EXPECT_EQ(spring->end, kMarch30Midnight);
    EXPECT_EQ(spring->duration(), 23 * 3600.0);

    auto autumn = calendar.dateInterval(CalendarUnit::Day, kOctober25Noon);
    ASSERT_TRUE(autumn);
    EXPECT_EQ(autumn->duration(), 25 * 3600.0);
    EXPECT_EQ(autumn->end, kOctober26Midnight);
}

TEST_F(CalendarTest, StartOfDayWhereMidnightIsSkipped)
{
    // Santiago moved its clocks from 00:00 to 01:00 on 6 September 2026.
    auto santiago = Calendar::withTimeZone("America/Santiago", "es_CL");
    ASSERT_TRUE(santiago.ok());
    Date noon(1788667200.0 + 11 * 3600);
    EXPECT_EQ(santiago->startOfDay(noon), Date(1788667200.0));
    EXPECT_EQ(santiago->components(santiago->startOfDay(noon)).hour, 1);
}

TEST_F(CalendarTest, AddingUnitsAcrossTheSpringChange)
{
    auto calendar = berlin();
    struct Case {
        char const* name;
        CalendarUnit unit;
        int value;
        Date from;
        Date expected;
    };
    Case const cases[] = {
        { "a day keeps the time of day", CalendarUnit::Day, 1, kMarch28Noon, kMarch29Noon },
        { "a day back keeps the time of day", CalendarUnit::Day, -1, kMarch29Noon, kMarch28Noon },
        { "hours are elapsed time", CalendarUnit::Hour, 24, kMarch28Noon, kMarch29Noon.addingTimeInterval(3600) },
        { "an hour over the gap", CalendarUnit::Hour, 1, kMarch29_0130, kMarch29_0300.addingTimeInterval(1800) },
        { "minutes", CalendarUnit::Minute, 90, kMarch29_0130, kMarch29_0300.addingTimeInterval(3600) },
        { "seconds", CalendarUnit::Second, -5, kMarch29Noon, kMarch29Noon.addingTimeInterval(-5) },
        { "a week keeps the time of day", CalendarUnit::WeekOfYear, 1, kMarch28Noon.addingTimeInterval(-6 * 86400.0),
            kMarch29Noon },
        // 28 March 02:30 plus a day is 29 March 02:30, which the change skips.
        { "a day into the skipped hour moves past it", CalendarUnit::Day, 1,
            kMarch29_0130.addingTimeInterval(3600 - 86400), kMarch29_0300.addingTimeInterval(1800) },
        { "a day in autumn keeps the time of day", CalendarUnit::Day, 1, kOctober24Noon, kOctober25Noon },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = calendar.dateByAdding(c.unit, c.value, c.from);
        ASSERT_TRUE(result);
        EXPECT_EQ(*result, c.expected) << result->iso8601();
    }
    EXPECT_FALSE(calendar.dateByAdding(CalendarUnit::Weekday, 1, kMarch28Noon));
}

TEST_F(CalendarTest, AddingMonthsAndYearsClampsTheDay)
{
    auto utc = Calendar::withTimeZone("UTC", "en_US");
    ASSERT_TRUE(utc.ok());
    auto january31 = utc->date({ .year = 2028, .month = 1, .day = 31, .hour = 9 });
    ASSERT_TRUE(january31);
    auto february = utc->dateByAdding(CalendarUnit::Month, 1, *january31);
    ASSERT_TRUE(february);
    EXPECT_EQ(utc->components(*february), (DateComponents { 2028, 2, 29, 9, 0, 0, 3 }));

    auto leapDay = utc->date({ .year = 2028, .month = 2, .day = 29 });
    auto nextYear = utc->dateByAdding(CalendarUnit::Year, 1, *leapDay);
    ASSERT_TRUE(nextYear);
    EXPECT_EQ(utc->components(*nextYear).month, 2);
    EXPECT_EQ(utc->components(*nextYear).day, 28);
}

TEST_F(CalendarTest, ComponentsAndDatesFromComponents)
{
    auto calendar = berlin();
    EXPECT_EQ(calendar.components(kMarch29_0300), (DateComponents { 2026, 3, 29, 3, 0, 0, 1 }));
    EXPECT_EQ(calendar.component(CalendarUnit::Month, kMarch29_0300), 3);
    EXPECT_EQ(calendar.component(CalendarUnit::Weekday, kMarch28Noon), 7);

    EXPECT_EQ(calendar.date({ .year = 2026, .month = 3, .day = 29, .hour = 12 }), kMarch29Noon);
    // Fields roll over: 28 March + 25 hours of the clock.
    EXPECT_EQ(calendar.date({ .year = 2026, .month = 3, .day = 28, .hour = 36 }), kMarch29Noon);
    // A skipped wall time moves on by the gap; a repeated one gives the earlier instant.
    EXPECT_EQ(calendar.date({ .year = 2026, .month = 3, .day = 29, .hour = 2, .minute = 30 }),
        kMarch29_0300.addingTimeInterval(1800));
    EXPECT_EQ(calendar.date({ .year = 2026, .month = 10, .day = 25, .hour = 2, .minute = 30 }), kOctober25_0230First);
    EXPECT_EQ(calendar.secondsFromGMT(kMarch28Noon), 3600);
    EXPECT_EQ(calendar.secondsFromGMT(kMarch29Noon), 7200);
}

TEST_F(CalendarTest, SettingTheHourForADayStartShift)
{
    auto calendar = berlin();
    auto fourOClock = calendar.dateBySettingHour(4, 0, 0, kMarch29Noon);
    ASSERT_TRUE(fourOClock);
    EXPECT_EQ(*fourOClock, kMarch29_0300.addingTimeInterval(3600));
    // 02:00 does not exist that day.
    EXPECT_EQ(calendar.dateBySettingHour(2, 0, 0, kMarch29Noon), kMarch29_0300);
    EXPECT_FALSE(calendar.dateBySettingHour(24, 0, 0, kMarch29Noon));
    EXPECT_FALSE(calendar.dateBySettingHour(-1, 0, 0, kMarch29Noon));
}

TEST_F(CalendarTest, WeekStartFollowsTheLocaleUnlessSet)
{
    auto german = berlin("de_DE");
    auto american = berlin("en_US");
    EXPECT_EQ(german.firstWeekday(), 2);
    EXPECT_EQ(american.firstWeekday(), 1);

    constexpr Date kMonday23March { 1774220400.0 };
    EXPECT_EQ(german.startOfWeek(kMarch28Noon), kMonday23March);
    EXPECT_EQ(american.startOfWeek(kMarch28Noon), kMonday23March.addingTimeInterval(-86400));
    // The week holding the spring change is an hour short.
    auto week = german.dateInterval(CalendarUnit::WeekOfYear, kMarch28Noon);
    ASSERT_TRUE(week);
    EXPECT_EQ(week->duration(), 7 * 86400.0 - 3600);
    EXPECT_EQ(german.startOfWeek(kMarch29Noon), kMonday23March);

    american.setFirstWeekday(2);
    EXPECT_EQ(american.startOfWeek(kMarch28Noon), kMonday23March);
}

TEST_F(CalendarTest, StartOfMonthAndYear)
{
    auto calendar = berlin();
    EXPECT_EQ(calendar.startOfMonth(kMarch29Noon), Date(1772319600.0));
    EXPECT_EQ(calendar.startOfYear(kMarch29Noon), Date(1767222000.0));
    auto month = calendar.dateInterval(CalendarUnit::Month, kMarch29Noon);
    ASSERT_TRUE(month);
    EXPECT_EQ(month->end, Date(1774994400.0));
    auto year = calendar.dateInterval(CalendarUnit::Year, kMarch29Noon);
    ASSERT_TRUE(year);
    EXPECT_EQ(year->end, Date(1798758000.0));
    auto hour = calendar.dateInterval(CalendarUnit::Hour, kMarch29_0130.addingTimeInterval(65.5));
    ASSERT_TRUE(hour);
    EXPECT_EQ(hour->start, kMarch29_0130.addingTimeInterval(-1800));
    EXPECT_EQ(hour->duration(), 3600.0);
}

TEST_F(CalendarTest, SameDayAndTodayUseTheCalendarsZone)
{
    auto calendar = berlin();
    // 23:30 UTC on 28 March is already 29 March in Berlin.
    Date lateUtc(kMarch29Midnight.timeIntervalSince1970() + 1800);
    EXPECT_TRUE(calendar.isDateInSameDay(lateUtc, kMarch29Noon));
    EXPECT_FALSE(calendar.isDateInSameDay(lateUtc, kMarch28Noon));
    auto utc = Calendar::withTimeZone("UTC", "en_US");
    EXPECT_TRUE(utc->isDateInSameDay(lateUtc, kMarch28Noon));

    kit::SteppedClock clock(kMarch29Noon);
    kit::Clock::setCurrent(&clock);
    EXPECT_TRUE(calendar.isDateInToday(kMarch29Midnight));
    EXPECT_FALSE(calendar.isDateInToday(kMarch30Midnight));
    EXPECT_FALSE(calendar.isDateInToday(kMarch28Noon));
}

TEST_F(CalendarTest, CurrentUsesTheDefaultZoneAndLocale)
{
    Calendar::setDefaultTimeZoneForTesting("Europe/Berlin");
    kit::Localization::setCurrentLocaleForTesting("en_US");
    auto calendar = Calendar::current();
    EXPECT_EQ(calendar.timeZoneIdentifier(), "Europe/Berlin");
    EXPECT_EQ(calendar.localeIdentifier(), "en_US");
    EXPECT_EQ(calendar.firstWeekday(), 1);
    EXPECT_EQ(calendar.startOfDay(kMarch29Noon), kMarch29Midnight);

    Calendar::setDefaultTimeZoneForTesting("Asia/Tokyo");
    EXPECT_EQ(Calendar::current().secondsFromGMT(kMarch29Noon), 9 * 3600);
}

TEST_F(CalendarTest, UnknownZoneIsAnError)
{
    auto calendar = Calendar::withTimeZone("Mars/Olympus_Mons");
    ASSERT_FALSE(calendar.ok());
    EXPECT_NE(calendar.error().message.find("Mars/Olympus_Mons"), std::string::npos);
}

TEST_F(CalendarTest, UsableFromSeveralThreads)
{
    auto calendar = berlin();
    std::vector<std::thread> threads;
    std::vector<int> correct(6, 0);
    for (std::size_t t = 0; t < correct.size(); ++t) {
        threads.emplace_back([calendar, &correct, t] {
            for (int i = 0; i < 100; ++i) {
                if (calendar.startOfDay(kMarch29Noon) == kMarch29Midnight
                    && calendar.dateByAdding(CalendarUnit::Day, 1, kMarch28Noon) == kMarch29Noon)
                    ++correct[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : correct)
        EXPECT_EQ(count, 100);
}

TEST(CalendarISO8601Test, ReadsDateTimesWithAZone)
{
    struct Case {
        char const* text;
        std::optional<Date> expected;
    };
    Case const cases[] = {
        { "2026-03-29T01:30:00Z", Date(1774747800.0) },
        { "2026-03-29T03:30:00+02:00", Date(1774747800.0) },
        { "2026-03-29T03:30:00+0200", Date(1774747800.0) },
        { "2026-03-28T20:30:00-05:00", Date(1774747800.0) },
        { "2026-03-29T01:30:00.250Z", Date(1774747800.25) },
        { "1970-01-01T00:00:00Z", Date(0) },
        { "1969-12-31T23:59:59Z", Date(-1) },
        { "2028-02-29T00:00:00Z", Date(1835395200.0) },
        { "2026-02-29T00:00:00Z", std::nullopt },
        { "2026-13-01T00:00:00Z", std::nullopt },
        { "2026-03-29T24:00:00Z", std::nullopt },
        { "2026-03-29T01:60:00Z", std::nullopt },
        { "2026-03-29T01:30:00", std::nullopt },
        { "2026-03-29", std::nullopt },
        { "2026-03-29T01:30:00Zjunk", std::nullopt },
        { "2026-03-29T01:30:00.Z", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::dateFromISO8601(c.text), c.expected);
    }
}

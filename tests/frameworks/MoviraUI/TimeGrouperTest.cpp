#include "frameworks/MoviraUI/TimeGrouper.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/DateComponentGrouper.h"

namespace {

kit::Date at(char const* iso)
{
    auto date = kit::dateFromISO8601(iso);
    EXPECT_TRUE(date) << iso;
    return date.value_or(kit::Date());
}

kit::Calendar berlin(char const* locale = "de_DE")
{
    return kit::Calendar::withTimeZone("Europe/Berlin", locale).value();
}

TEST(TimeGrouperTest, GroupsBeginAtTheDayStartHourAcrossDaylightSavingChanges)
{
    struct Case {
        char const* name;
        TimeGroupingMode mode;
        char const* locale;
        char const* date;
        char const* start;
        char const* end;
    };
    Case const cases[] = {
        { "the 23-hour day", TimeGroupingMode::day, "de_DE", "2026-03-29T01:30:00+01:00", "2026-03-28T04:00:00+01:00",
            "2026-03-29T04:00:00+02:00" },
        { "after midnight is still the day before", TimeGroupingMode::day, "de_DE", "2026-03-30T03:59:59+02:00",
            "2026-03-29T04:00:00+02:00", "2026-03-30T04:00:00+02:00" },
        { "the 25-hour day", TimeGroupingMode::day, "de_DE", "2026-10-25T02:30:00+01:00", "2026-10-24T04:00:00+02:00",
            "2026-10-25T04:00:00+01:00" },
        { "a week from Monday", TimeGroupingMode::week, "de_DE", "2026-03-30T02:00:00+02:00", "2026-03-23T04:00:00+01:00",
            "2026-03-30T04:00:00+02:00" },
        { "a week from Sunday", TimeGroupingMode::week, "en_US", "2026-03-29T10:00:00+02:00", "2026-03-29T04:00:00+02:00",
            "2026-04-05T04:00:00+02:00" },
        { "the first of the month before the shift", TimeGroupingMode::month, "de_DE", "2026-03-01T02:00:00+01:00",
            "2026-02-01T04:00:00+01:00", "2026-03-01T04:00:00+01:00" },
        { "new year's night", TimeGroupingMode::year, "de_DE", "2026-01-01T03:00:00+01:00", "2025-01-01T04:00:00+01:00",
            "2026-01-01T04:00:00+01:00" },
        { "the repeated hour", TimeGroupingMode::hour, "de_DE", "2026-10-25T02:30:00+01:00", "2026-10-25T02:00:00+01:00",
            "2026-10-25T03:00:00+01:00" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TimeGrouper grouper(c.mode, 4, berlin(c.locale));
        auto start = grouper.groupStart(at(c.date));
        EXPECT_EQ(start, at(c.start));
        EXPECT_EQ(grouper.nextGroupStart(start), at(c.end));
    }
}

TEST(TimeGrouperTest, EveryShiftCutsTheDaylightSavingWeeksIntoGroupsThatMeet)
{
    // Each instant lies in exactly one group, and each group starts where the one before ends.
    DateRangeHolder const ranges[] = {
        { at("2026-03-26T00:00:00+01:00"), at("2026-04-02T00:00:00+02:00") },
        { at("2026-10-22T00:00:00+02:00"), at("2026-10-29T00:00:00+01:00") },
    };
    for (auto mode : { TimeGroupingMode::hour, TimeGroupingMode::day, TimeGroupingMode::week, TimeGroupingMode::month }) {
        for (int shift = 0; shift < 24; ++shift) {
            for (auto const& range : ranges) {
                SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " shift " << shift);
                TimeGrouper grouper(mode, shift, berlin());
                auto groups = grouper.groups(range);
                ASSERT_FALSE(groups.empty());
                EXPECT_LE(groups.front().interval().start, range.start);
                EXPECT_GE(groups.back().interval().end, range.end);
                for (std::size_t index = 0; index < groups.size(); ++index) {
                    auto const& interval = groups[index].interval();
                    ASSERT_LT(interval.start, interval.end);
                    EXPECT_EQ(grouper.groupStart(interval.start), interval.start);
                    EXPECT_EQ(grouper.groupStart(interval.end.addingTimeInterval(-1)), interval.start);
                    if (index > 0) {
                        EXPECT_EQ(groups[index - 1].interval().end, interval.start);
                    }
                }
            }
        }
    }
}

TEST(TimeGrouperTest, DaysLastTwentyThreeOrTwentyFiveHoursAroundTheChanges)
{
    TimeGrouper grouper(TimeGroupingMode::day, 4, berlin());
    auto spring = grouper.groups({ at("2026-03-28T12:00:00+01:00"), at("2026-03-28T13:00:00+01:00") });
    auto autumn = grouper.groups({ at("2026-10-24T12:00:00+02:00"), at("2026-10-24T13:00:00+02:00") });
    ASSERT_EQ(spring.size(), 1u);
    ASSERT_EQ(autumn.size(), 1u);
    EXPECT_EQ(spring[0].interval().duration(), 23 * 3600);
    EXPECT_EQ(autumn[0].interval().duration(), 25 * 3600);
}

TEST(TimeGrouperTest, AnEmptyRangeHasNoGroupsAndABadShiftCountsAsMidnight)
{
    TimeGrouper grouper(TimeGroupingMode::day, 4, berlin());
    auto moment = at("2026-05-05T12:00:00+02:00");
    EXPECT_TRUE(grouper.groups({ moment, moment }).empty());
    EXPECT_TRUE(grouper.groups({ moment, moment.addingTimeInterval(-60) }).empty());
    for (long long shift : { -1LL, 24LL, 1000LL }) {
        TimeGrouper bad(TimeGroupingMode::day, shift, berlin());
        EXPECT_EQ(bad.hourShift(), 0);
        EXPECT_EQ(bad.groupStart(moment), at("2026-05-05T00:00:00+02:00"));
    }
}

TEST(TimeGrouperTest, LabelsNameTheDayAGroupBelongsTo)
{
    TimeGrouper days(TimeGroupingMode::day, 4, berlin("en_US"));
    auto group = days.makeGroup({ at("2026-03-29T04:00:00+02:00"), at("2026-03-30T04:00:00+02:00") });
    EXPECT_EQ(group.shortLabel(), "Mar 29");
    EXPECT_EQ(group.longLabel(), "Sunday, March 29, 2026");

    TimeGrouper weeks(TimeGroupingMode::week, 4, berlin("en_US"));
    auto week = weeks.makeGroup({ at("2026-03-29T04:00:00+02:00"), at("2026-04-05T04:00:00+02:00") });
    EXPECT_EQ(week.shortLabel(), "Mar 29");
    EXPECT_EQ(week.longLabel(), "Mar 29 – Apr 4, 2026");

    TimeGrouper months(TimeGroupingMode::month, 4, berlin("de_DE"));
    EXPECT_EQ(months.makeGroup({ at("2026-03-01T04:00:00+01:00"), at("2026-04-01T04:00:00+02:00") }).longLabel(), "März 2026");
}

TEST(DateComponentGrouperTest, WeekdaysFollowTheShiftedDayAndTheLocalesFirstWeekday)
{
    struct Case {
        char const* locale;
        char const* date;
        int component;
    };
    Case const cases[] = {
        // Monday first: Tuesday 02:00 with a shift of 4 still belongs to Monday.
        { "de_DE", "2026-03-31T02:00:00+02:00", 0 },
        { "de_DE", "2026-03-31T04:00:00+02:00", 1 },
        // Sunday first: the Sunday of the change is the first component.
        { "en_US", "2026-03-29T05:00:00+02:00", 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.date);
        DateComponentGrouper grouper(DateComponentGroupingMode::dayOfWeek, 4, berlin(c.locale));
        auto start = grouper.intervalGrouper().groupStart(at(c.date));
        EXPECT_EQ(grouper.component(start), c.component);
    }
    DateComponentGrouper hours(DateComponentGroupingMode::hourOfDay, 4, berlin());
    EXPECT_EQ(hours.groups().size(), 24u);
    EXPECT_EQ(hours.component(at("2026-10-25T02:00:00+01:00")), 2);
}

}

#include "frameworks/MoviraUI/DateComponentGroupingMode.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/TimeGroupingMode.h"

namespace {

kit::Calendar calendarIn(char const* locale)
{
    return kit::Calendar::withTimeZone("Europe/Berlin", locale).value();
}

TEST(DateComponentGroupingModeTest, LabelsOfHoursAndWeekdays)
{
    struct Case {
        DateComponentGroupingMode mode;
        int component;
        bool longLabel;
        bool ampm;
        char const* locale;
        char const* label;
    };
    auto hour = DateComponentGroupingMode::hourOfDay;
    auto weekday = DateComponentGroupingMode::dayOfWeek;
    Case const cases[] = {
        { hour, 0, false, false, "de_DE", "0" },
        { hour, 13, false, false, "de_DE", "13" },
        { hour, 23, true, false, "de_DE", "23:00 – 00:00" },
        { hour, 0, false, true, "en_US", "12 AM" },
        { hour, 13, true, true, "en_US", "1 PM – 2 PM" },
        { weekday, 0, false, false, "en_US", "Sun" },
        { weekday, 6, true, false, "en_US", "Saturday" },
        { weekday, 0, true, false, "de_DE", "Montag" },
        { weekday, 6, true, false, "de_DE", "Sonntag" },
        // Outside the day or the week: no label.
        { hour, -1, false, false, "de_DE", "" },
        { hour, 24, true, true, "en_US", "" },
        { weekday, 7, false, false, "de_DE", "" },
        { weekday, -1, true, false, "en_US", "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " " << c.component);
        EXPECT_EQ(labelForComponent(c.mode, c.component, c.longLabel, c.ampm, calendarIn(c.locale)), c.label);
    }
}

TEST(DateComponentGroupingModeTest, TheLocaleDecidesOnTheAMPMMarker)
{
    EXPECT_TRUE(localeUsesAMPMHourFormat("en_US"));
    EXPECT_FALSE(localeUsesAMPMHourFormat("de_DE"));
    EXPECT_FALSE(localeUsesAMPMHourFormat("en_GB"));
}

TEST(TimeGroupingModeTest, TitlesAndRawValues)
{
    char const* titles[] = { "Hour", "Day", "Week", "Month", "Year" };
    char const* shortTitles[] = { "hour", "day", "week", "month", "year" };
    for (int raw = 0; raw < 5; ++raw) {
        auto mode = timeGroupingModeFromRawValue(raw);
        ASSERT_TRUE(mode);
        EXPECT_EQ(static_cast<int>(*mode), raw);
        EXPECT_EQ(localizedTitle(*mode), titles[raw]);
        EXPECT_EQ(shortTitle(*mode), shortTitles[raw]);
    }
    EXPECT_FALSE(timeGroupingModeFromRawValue(-1));
    EXPECT_FALSE(timeGroupingModeFromRawValue(5));
}

}

#include "kit/foundation/DateFormatter.h"

#include <gtest/gtest.h>

#include <thread>

#include "kit/foundation/Calendar.h"
#include "kit/foundation/Localization.h"

using kit::Date;
using kit::DateFormatter;

namespace {

// Saturday 28 March 2026, 12:00 in Berlin (11:00 UTC).
constexpr Date kSaturdayNoon { 1774695600.0 };

}

TEST(DateFormatterTest, FormatsAPatternInALocaleAndZone)
{
    struct Case {
        char const* pattern;
        char const* locale;
        char const* zone;
        char const* expected;
    };
    Case const cases[] = {
        { "yyyy-MM-dd HH:mm", "en_US", "Europe/Berlin", "2026-03-28 12:00" },
        { "yyyy-MM-dd HH:mm", "en_US", "UTC", "2026-03-28 11:00" },
        { "yyyy-MM-dd HH:mm", "en_US", "America/New_York", "2026-03-28 07:00" },
        { "EEEE d MMMM", "de_DE", "Europe/Berlin", "Samstag 28 März" },
        { "EEEE d MMMM", "fr_FR", "Europe/Berlin", "samedi 28 mars" },
        { "h:mm a", "en_US", "Europe/Berlin", "12:00 PM" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " " + c.locale + " " + c.zone);
        DateFormatter formatter(c.pattern, c.locale, c.zone);
        EXPECT_EQ(formatter.string(kSaturdayNoon), c.expected);
    }
}

TEST(DateFormatterTest, LocalizedFormatFromTemplate)
{
    DateFormatter german("", "de_DE", "Europe/Berlin");
    german.setLocalizedDateFormatFromTemplate("EEE dd MMM y");
    EXPECT_EQ(german.string(kSaturdayNoon), "Sa., 28. März 2026");

    DateFormatter american("", "en_US", "Europe/Berlin");
    american.setLocalizedDateFormatFromTemplate("EEE dd MMM y");
    EXPECT_EQ(american.string(kSaturdayNoon), "Sat, Mar 28, 2026");
    EXPECT_NE(american.dateFormat(), german.dateFormat());
}

TEST(DateFormatterTest, ReadsTheWholeTextOrNothing)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm", "en_US", "Europe/Berlin");
    EXPECT_EQ(formatter.date("2026-03-28 12:00"), kSaturdayNoon);
    EXPECT_FALSE(formatter.date("2026-03-28 12:00 and more"));
    EXPECT_FALSE(formatter.date("28.03.2026"));
    EXPECT_FALSE(formatter.date("2026-02-30 12:00"));
    EXPECT_FALSE(formatter.date(""));
}

TEST(DateFormatterTest, ZoneCanBeChangedButNotToAnUnknownOne)
{
    DateFormatter formatter("HH:mm", "en_US", "Europe/Berlin");
    EXPECT_FALSE(formatter.setTimeZone("Nowhere/City"));
    EXPECT_EQ(formatter.timeZoneIdentifier(), "Europe/Berlin");
    EXPECT_EQ(formatter.string(kSaturdayNoon), "12:00");
    EXPECT_TRUE(formatter.setTimeZone("Asia/Tokyo"));
    EXPECT_EQ(formatter.string(kSaturdayNoon), "20:00");

    DateFormatter copy = formatter;
    formatter.setDateFormat("HH");
    EXPECT_EQ(copy.string(kSaturdayNoon), "20:00");
    EXPECT_EQ(formatter.string(kSaturdayNoon), "20");
}

TEST(DateFormatterTest, DefaultsToTheCurrentLocaleAndZone)
{
    kit::Calendar::setDefaultTimeZoneForTesting("America/New_York");
    kit::Localization::setCurrentLocaleForTesting("de_DE");
    DateFormatter formatter;
    formatter.setDateFormat("EEEE HH:mm");
    EXPECT_EQ(formatter.string(kSaturdayNoon), "Samstag 07:00");
    kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt);
    kit::Localization::resetForTesting();
}

TEST(DateFormatterTest, FormatsFromSeveralThreads)
{
    DateFormatter formatter("yyyy-MM-dd HH:mm:ss", "en_US", "UTC");
    std::vector<std::thread> threads;
    std::vector<int> correct(6, 0);
    for (std::size_t t = 0; t < correct.size(); ++t) {
        threads.emplace_back([&formatter, &correct, t] {
            for (int i = 0; i < 100; ++i) {
                if (formatter.string(kSaturdayNoon.addingTimeInterval(i)) == "2026-03-28 11:0" + std::to_string(i / 60) + ":"
                        + (i % 60 < 10 ? "0" : "") + std::to_string(i % 60))
                    ++correct[t];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int count : correct)
        EXPECT_EQ(count, 100);
}

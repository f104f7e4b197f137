#include "frameworks/MoviraUI/AnalyticsDateErrorLogger.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"

namespace {

TEST(AnalyticsDateErrorLoggerTest, EachRefusedDateBecomesAUsageEvent)
{
    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    auto const& logger = AnalyticsDateErrorLogger::sharedInstance();
    EXPECT_EQ(logger, AnalyticsDateErrorLogger::sharedInstance());

    logger->logDateError("decodeStoredRange");
    logger->logDateError("stepBeyondCalendar", kit::Date(1797843600.0));

    auto events = AnalyticsWrapper::loggedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, AnalyticsDateErrorLogger::kDateErrorEvent);
    EXPECT_EQ(events[0].attributes, (AnalyticsWrapper::Attributes { { "context", "decodeStoredRange" } }));
    EXPECT_EQ(events[1].attributes,
        (AnalyticsWrapper::Attributes { { "context", "stepBeyondCalendar" }, { "date", "2026-12-21T09:00:00.000Z" } }));
}

}

#include "frameworks/MoviraDatabase/PerformanceLogger.h"

#include <gtest/gtest.h>

#include "kit/foundation/Clock.h"
#include "kit/testing/ManualClock.h"

class PerformanceLoggerTest : public ::testing::Test {
protected:
    void SetUp() override { PerformanceLogger::resetForTesting(); }
    void TearDown() override { PerformanceLogger::resetForTesting(); }

    kit::testing::ManualClock clock;
};

TEST_F(PerformanceLoggerTest, AMeasuredEventKeepsItsDurationAndSlowOnesAreLogged)
{
    double start = kit::Clock::current().uptime();
    clock.advance(0.1);
    PerformanceLogger::logEvent("Fast.reload", { .start = start });
    start = kit::Clock::current().uptime();
    clock.advance(0.3);
    PerformanceLogger::logEvent("Slow.reload", { .start = start, .extraInfo = "1200 rows" });
    PerformanceLogger::logEvent("Marker", { .alwaysLog = true });

    auto events = PerformanceLogger::recordedEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(*events[0].duration, 0.1, 1e-9);
    EXPECT_FALSE(events[0].wasLogged);
    EXPECT_NEAR(*events[1].duration, 0.3, 1e-9);
    EXPECT_EQ(events[1].extraInfo, "1200 rows");
    EXPECT_TRUE(events[1].wasLogged);
    EXPECT_EQ(events[2].duration, std::nullopt);
    EXPECT_TRUE(events[2].wasLogged);
}

TEST_F(PerformanceLoggerTest, ASecondReportOfTheSameLabelAndContextSoonAfterIsABounce)
{
    PerformanceLogger::Options options { .context = "FlatActivityListController", .detectBounces = true };
    PerformanceLogger::logEvent("List.reloadData", options);
    clock.advance(0.2);
    PerformanceLogger::logEvent("List.reloadData", options);
    PerformanceLogger::logEvent("List.reloadData", { .context = "OtherList", .detectBounces = true });
    clock.advance(PerformanceLogger::kBounceInterval + 0.1);
    PerformanceLogger::logEvent("List.reloadData", options);
    PerformanceLogger::logEvent("List.reloadData", { .context = "FlatActivityListController" });

    auto events = PerformanceLogger::recordedEvents();
    ASSERT_EQ(events.size(), 5u);
    EXPECT_FALSE(events[0].isBounce);
    EXPECT_TRUE(events[1].isBounce);
    EXPECT_TRUE(events[1].wasLogged);
    EXPECT_FALSE(events[2].isBounce);
    EXPECT_FALSE(events[3].isBounce);
    EXPECT_FALSE(events[4].isBounce); // bounce detection not asked for
}

TEST_F(PerformanceLoggerTest, MeasuredWorkRunsOnceAndGivesItsResult)
{
    int runs = 0;
    auto cancel = std::make_shared<std::atomic<bool>>(false);
    int result = PerformanceLogger::logEvent("Chart.combinedChartData", { .detectBounces = true, .cancelable = cancel }, [&] {
        ++runs;
        clock.advance(0.05);
        cancel->store(true);
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_EQ(runs, 1);
    auto events = PerformanceLogger::recordedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].label, "Chart.combinedChartData");
    EXPECT_NEAR(*events[0].duration, 0.05, 1e-9);
    EXPECT_TRUE(events[0].wasCancelled);
}

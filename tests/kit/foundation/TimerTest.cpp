#include "kit/foundation/Timer.h"

#include <gtest/gtest.h>

#include <vector>

#include "kit/foundation/DispatchQueue.h"
#include "kit/testing/ManualClock.h"

using kit::Timer;

TEST(Timer, RepeatingTimerKeepsItsScheduleAndSkipsMissedFirings)
{
    kit::testing::ManualClock clock;
    double start = clock.uptime();
    std::vector<double> firings;
    auto timer = Timer::scheduled(1.0, Timer::Repeats::Yes, [&](Timer&) { firings.push_back(clock.uptime() - start); });
    clock.advance(3.5);
    EXPECT_EQ(firings, (std::vector<double> { 1, 2, 3 }));
    // A block that hogs the loop for 2.2 s: the timer fires once late, then back on the grid.
    kit::MainQueue::asyncAfter(0.1, [&] { clock.clock().advanceBy(2.2); });
    clock.advance(1.0);
    ASSERT_GE(firings.size(), 4u);
    EXPECT_NEAR(firings[3], 5.8, 1e-9);
    firings.clear();
    clock.advance(1.0);
    ASSERT_EQ(firings.size(), 1u);
    EXPECT_NEAR(firings[0], 6, 1e-9);
}

TEST(Timer, OneShotFiresOnceAndBecomesInvalid)
{
    kit::testing::ManualClock clock;
    int count = 0;
    auto timer = Timer::scheduled(2.0, Timer::Repeats::No, [&](Timer&) { ++count; });
    clock.advance(1.9);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(timer->isValid());
    clock.advance(10);
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(timer->isValid());
}

TEST(Timer, InvalidatingInsideTheCallbackStopsRepeats)
{
    kit::testing::ManualClock clock;
    int count = 0;
    auto timer = Timer::scheduled(1.0, Timer::Repeats::Yes, [&](Timer& t) {
        if (++count == 2)
            t.invalidate();
    });
    clock.advance(10);
    EXPECT_EQ(count, 2);
}

TEST(Timer, DiesWithItsLastOwner)
{
    kit::testing::ManualClock clock;
    int count = 0;
    {
        auto timer = Timer::scheduled(1.0, Timer::Repeats::Yes, [&](Timer&) { ++count; });
        clock.advance(1);
    }
    clock.advance(5);
    EXPECT_EQ(count, 1);
}

TEST(Timer, DateTimerFiresAfterSleepingThroughItsDate)
{
    kit::testing::ManualClock clock;
    bool fired = false;
    auto timer = Timer::scheduledAtDate(clock.now().addingTimeInterval(600), [&](Timer&) { fired = true; });
    clock.advance(599);
    EXPECT_FALSE(fired);
    clock.setNow(clock.now().addingTimeInterval(3600));
    clock.runUntilIdle();
    EXPECT_TRUE(fired);
    EXPECT_FALSE(timer->isValid());
}

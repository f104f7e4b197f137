#include "kit/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/testing/ManualClock.h"

#include <unistd.h>

using kit::RunLoop;

TEST(RunLoop, AdvanceRunsWhatFallsDueAndNothingLater)
{
    kit::testing::ManualClock clock;
    std::vector<std::string> ran;
    kit::MainQueue::asyncAfter(0.5, [&] { ran.push_back("0.5"); });
    kit::MainQueue::asyncAfter(0.6, [&] { ran.push_back("0.6"); });
    clock.advance(0.5);
    EXPECT_EQ(ran, std::vector<std::string> { "0.5" });
    clock.advance(0.1);
    EXPECT_EQ(ran, (std::vector<std::string> { "0.5", "0.6" }));
}

TEST(RunLoop, RunsInDueOrderThenSchedulingOrderEachAtItsOwnTime)
{
    kit::testing::ManualClock clock;
    double start = clock.uptime();
    std::vector<std::pair<std::string, double>> ran;
    auto record = [&](std::string name) { ran.emplace_back(std::move(name), kit::Clock::current().uptime() - start); };
    kit::MainQueue::asyncAfter(2, [&] { record("b"); });
    kit::MainQueue::asyncAfter(1, [&] {
        record("a");
        // Scheduled from inside the window: runs within the same advance, at its own time.
        kit::MainQueue::asyncAfter(0.5, [&] { record("a+0.5"); });
        kit::MainQueue::async([&] { record("a-now"); });
    });
    kit::MainQueue::asyncAfter(2, [&] { record("c"); });
    clock.advance(3);
    std::vector<std::pair<std::string, double>> expected { { "a", 1 }, { "a-now", 1 }, { "a+0.5", 1.5 }, { "b", 2 }, { "c", 2 } };
    EXPECT_EQ(ran, expected);
}

TEST(RunLoop, CancelledWorkDoesNotRun)
{
    kit::testing::ManualClock clock;
    int count = 0;
    auto work = kit::MainQueue::asyncAfter(1, [&] { ++count; });
    work.cancel();
    clock.advance(2);
    EXPECT_EQ(count, 0);
    EXPECT_TRUE(work.isCancelled());
    EXPECT_FALSE(RunLoop::main().hasPendingWork());
}

// A long queue in scrambled order, with many equal times, work at dates among work by delay,
// and a third of it cancelled: what runs is exactly the earliest first and, of equal times, the
// first scheduled, the order a full scan of the queue gives.
TEST(RunLoop, ALongQueueRunsByTimeThenSchedulingOrderAndSkipsCancelledWork)
{
    kit::testing::ManualClock clock;
    double const startUptime = clock.uptime();
    double const startDate = clock.now().timeIntervalSince1970();
    struct Scheduled {
        double at;
        int index;
        bool cancelled;
    };
    std::vector<Scheduled> scheduled;
    std::vector<int> ran;
    std::uint32_t seed = 12345;
    auto next = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 16) % 1000; };
    for (int index = 0; index < 3000; ++index) {
        double at = static_cast<double>(next() % 200) / 4;
        bool byDate = index % 5 == 0;
        auto work = byDate ? RunLoop::main().asyncAtDate(startDate + at, [&ran, index] { ran.push_back(index); })
                           : RunLoop::main().asyncAtUptime(startUptime + at, [&ran, index] { ran.push_back(index); });
        bool cancelled = next() % 3 == 0;
        if (cancelled)
            work.cancel();
        scheduled.push_back({ at, index, cancelled });
    }
    std::stable_sort(scheduled.begin(), scheduled.end(), [](auto const& a, auto const& b) { return a.at < b.at; });
    std::vector<int> expected;
    for (auto const& entry : scheduled) {
        if (!entry.cancelled)
            expected.push_back(entry.index);
    }
    clock.advance(10);
    EXPECT_EQ(RunLoop::main().nextDueTime().value_or(0) - startUptime, 10.25);
    clock.advance(100);
    EXPECT_EQ(ran, expected);
    EXPECT_FALSE(RunLoop::main().hasPendingWork());
}

TEST(RunLoop, NothingIsPendingOnceEveryScheduledWorkIsCancelled)
{
    kit::testing::ManualClock clock;
    std::vector<kit::ScheduledWork> work;
    for (int i = 0; i < 100; ++i)
        work.push_back(kit::MainQueue::asyncAfter(100 - i, [] { }));
    auto kept = kit::MainQueue::asyncAfter(500, [] { });
    for (auto& w : work)
        w.cancel();
    EXPECT_EQ(RunLoop::main().nextDueTime().value_or(0) - clock.uptime(), 500);
    kept.cancel();
    EXPECT_FALSE(RunLoop::main().hasPendingWork());
}

TEST(RunLoop, WorkAtADateRunsWhenTheWallClockJumpsPastIt)
{
    kit::testing::ManualClock clock;
    bool fired = false;
    auto due = clock.now().addingTimeInterval(3600);
    RunLoop::main().asyncAtDate(due.timeIntervalSince1970(), [&] { fired = true; });
    clock.advance(10);
    EXPECT_FALSE(fired);
    // The machine slept for two hours: uptime barely moved, the wall clock did.
    clock.setNow(clock.now().addingTimeInterval(7200));
    clock.runUntilIdle();
    EXPECT_TRUE(fired);
}

TEST(RunLoop, BlocksPostedFromAnotherThreadRunOnTheMainLoop)
{
    kit::testing::ManualClock clock;
    std::thread::id ranOn;
    std::thread poster([&] { kit::MainQueue::async([&] { ranOn = std::this_thread::get_id(); }); });
    poster.join();
    EXPECT_EQ(clock.runUntilIdle(), 1);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_TRUE(kit::isMainThread());
}

TEST(RunLoop, RunUntilEmptyJumpsAManualClockToEachBlock)
{
    kit::testing::ManualClock clock;
    double start = clock.uptime();
    std::vector<double> times;
    for (double t : { 30.0, 10.0, 20.0 })
        kit::MainQueue::asyncAfter(t, [&] { times.push_back(kit::Clock::current().uptime() - start); });
    RunLoop::main().runUntilEmpty();
    EXPECT_EQ(times, (std::vector<double> { 10, 20, 30 }));
}

TEST(RunLoop, StopEndsRunFromInsideABlock)
{
    kit::testing::ManualClock clock;
    int ticks = 0;
    std::function<void()> tick = [&] {
        if (++ticks == 5) {
            RunLoop::main().stop();
            return;
        }
        kit::MainQueue::asyncAfter(1, tick);
    };
    kit::MainQueue::async(tick);
    RunLoop::main().run();
    EXPECT_EQ(ticks, 5);
}

TEST(RunLoop, RealClockRunWaitsForTimedWork)
{
    RunLoop::main().removeAllWorkForTesting();
    RunLoop::main().bindToCurrentThread();
    auto start = kit::Clock::current().uptime();
    double elapsed = 0;
    kit::MainQueue::asyncAfter(0.05, [&] {
        elapsed = kit::Clock::current().uptime() - start;
        RunLoop::main().stop();
    });
    RunLoop::main().run();
    EXPECT_GE(elapsed, 0.05);
}

namespace {

// Both ends of a pipe, closed at the end of the test.
struct Pipe {
    int ends[2] { -1, -1 };
    Pipe() { EXPECT_EQ(pipe(ends), 0); }
    ~Pipe()
    {
        close(ends[0]);
        close(ends[1]);
    }
    int readEnd() const { return ends[0]; }
    int writeEnd() const { return ends[1]; }
    void put(char c) const { EXPECT_EQ(write(ends[1], &c, 1), 1); }
    char take() const
    {
        char c = 0;
        EXPECT_EQ(read(ends[0], &c, 1), 1);
        return c;
    }
};

}

TEST(RunLoopDescriptorSources, AReadSourceRunsOnlyOnceItsDescriptorIsReadableAndEndsWhenCancelled)
{
    kit::testing::ManualClock clock;
    auto& loop = RunLoop::main();
    Pipe pipe;
    std::string received;
    kit::DescriptorSource source;
    source = loop.addDescriptorSource(pipe.readEnd(), true, false, std::nullopt, [&](kit::DescriptorReadiness readiness) {
        EXPECT_TRUE(readiness.readable);
        EXPECT_FALSE(readiness.timedOut);
        received += pipe.take();
        if (received.size() == 2)
            source.cancel();
    });
    EXPECT_EQ(loop.serveDescriptorSources(), 0);
    pipe.put('a');
    EXPECT_EQ(loop.serveDescriptorSources(), 1);
    EXPECT_EQ(loop.serveDescriptorSources(), 0);
    pipe.put('b');
    pipe.put('c');
    EXPECT_EQ(loop.serveDescriptorSources(), 1);
    EXPECT_EQ(loop.serveDescriptorSources(), 0) << "cancelled from its own handler";
    EXPECT_EQ(received, "ab");
    EXPECT_EQ(loop.descriptorSourceCountForTesting(), 0u);
}

TEST(RunLoopDescriptorSources, ATimeoutCountsFromTheLastRunOnTheLoopsClock)
{
    kit::testing::ManualClock clock;
    auto& loop = RunLoop::main();
    Pipe pipe;
    std::vector<double> timeouts;
    double start = clock.uptime();
    auto source = loop.addDescriptorSource(pipe.readEnd(), true, false, 5.0, [&](kit::DescriptorReadiness readiness) {
        if (readiness.readable)
            pipe.take();
        if (readiness.timedOut)
            timeouts.push_back(kit::Clock::current().uptime() - start);
    });
    clock.advance(4.9);
    EXPECT_EQ(loop.serveDescriptorSources(), 0);
    clock.advance(0.1);
    EXPECT_EQ(loop.serveDescriptorSources(), 1);
    // Readiness restarts the timeout too.
    clock.advance(3);
    pipe.put('x');
    EXPECT_EQ(loop.serveDescriptorSources(), 1);
    clock.advance(4.9);
    EXPECT_EQ(loop.serveDescriptorSources(), 0);
    clock.advance(0.1);
    EXPECT_EQ(loop.serveDescriptorSources(), 1);
    EXPECT_EQ(timeouts, (std::vector<double> { 5.0, 13.0 }));
    source.cancel();
}

TEST(RunLoopDescriptorSources, AWatchIsAskedBeforeEveryWaitForItsDescriptorReadinessAndDeadline)
{
    kit::testing::ManualClock clock;
    auto& loop = RunLoop::main();
    Pipe pipe;
    // First a deadline alone, then the pipe's write end, which is writable at once.
    int phase = 0;
    std::vector<std::string> runs;
    auto source = loop.addDescriptorSource(
        [&] {
            if (phase == 0)
                return kit::DescriptorWatch { .descriptor = -1, .read = false, .write = false, .deadline = clock.uptime() + 2 };
            return kit::DescriptorWatch { .descriptor = pipe.writeEnd(), .read = false, .write = true, .deadline = std::nullopt };
        },
        [&](kit::DescriptorReadiness readiness) {
            runs.push_back(readiness.timedOut ? "deadline" : readiness.writable ? "writable" : "other");
            phase = 1;
        });
    // Each ask moves the deadline 2 s past now, so it never falls due while the watch says so.
    clock.advance(5);
    EXPECT_EQ(loop.serveDescriptorSources(), 0);
    EXPECT_TRUE(runs.empty());
    source.cancel();

    phase = 0;
    double deadline = clock.uptime() + 2;
    auto fixed = loop.addDescriptorSource(
        [&] {
            if (phase == 0)
                return kit::DescriptorWatch { .descriptor = -1, .read = false, .write = false, .deadline = deadline };
            return kit::DescriptorWatch { .descriptor = pipe.writeEnd(), .read = false, .write = true, .deadline = std::nullopt };
        },
        [&](kit::DescriptorReadiness readiness) {
            runs.push_back(readiness.timedOut ? "deadline" : readiness.writable ? "writable" : "other");
            phase = 1;
        });
    EXPECT_EQ(loop.serveDescriptorSources(), 0);
    clock.advance(2);
    EXPECT_EQ(loop.serveDescriptorSources(), 1);
    EXPECT_EQ(loop.serveDescriptorSources(), 1);
    EXPECT_EQ(runs, (std::vector<std::string> { "deadline", "writable" }));
    fixed.cancel();
}

TEST(RunLoopDescriptorSources, RunServesSourcesBetweenBlocksAndPostedWorkWakesItsWait)
{
    RunLoop::main().removeAllWorkForTesting();
    RunLoop::main().bindToCurrentThread();
    auto& loop = RunLoop::main();
    Pipe pipe;
    std::vector<std::string> events;
    auto source = loop.addDescriptorSource(pipe.readEnd(), true, false, std::nullopt, [&](kit::DescriptorReadiness) {
        events.push_back(std::string("read ") + pipe.take());
        if (events.size() == 3)
            loop.stop();
    });
    // Another thread writes, and posts work in between; the loop, waiting in poll, wakes for each.
    std::thread writer([&] {
        pipe.put('1');
        kit::MainQueue::async([&] { events.push_back("block"); });
        kit::MainQueue::async([&] { pipe.put('2'); });
    });
    loop.run();
    writer.join();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events.back(), "read 2");
    EXPECT_NE(std::find(events.begin(), events.end(), "read 1"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "block"), events.end());
    source.cancel();
}

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace kit {

class RunLoop;

// A handle to work scheduled on a run loop; cancel() stops it from running if it has not
// started. Destroying the handle does not cancel (use Timer for work that dies with its owner).
class ScheduledWork {
public:
    ScheduledWork() = default;
    void cancel();
    bool isCancelled() const;

    struct State;

private:
    friend class RunLoop;
    explicit ScheduledWork(std::shared_ptr<State> state) : m_state(std::move(state)) { }
    std::shared_ptr<State> m_state;
};

// The main run loop of the process: a queue of blocks and timed work, run in order of due
// time (and, for equal times, in order of scheduling) on the main thread. It reads time from
// kit::Clock; with a manual clock, tests drive it through ManualClock::advance and runUntilIdle.
// Posting is thread-safe; running belongs to the main thread.
class RunLoop {
public:
    static RunLoop& main();

    // Runs `work` as soon as the loop gets to it.
    ScheduledWork async(std::function<void()> work);
    // Runs `work` once `seconds` have passed on the clock's uptime.
    ScheduledWork asyncAfter(double seconds, std::function<void()> work);
    // Runs `work` when the clock's uptime reaches `uptime` (at once if it already has).
    ScheduledWork asyncAtUptime(double uptime, std::function<void()> work);
    // Runs `work` at the given wall-clock date (for timers that must fire across sleep);
    // checked against Clock::now() each time the loop wakes.
    ScheduledWork asyncAtDate(double secondsSince1970, std::function<void()> work);

    // Runs until stop() is called.
    void run();
    // Runs until stop() or until nothing is left to run. With a manual clock installed both
    // run() and runUntilEmpty() jump the clock to the next scheduled block instead of waiting.
    void runUntilEmpty();
    void stop();
    bool isRunning() const;

    // Runs every block that is due now, including blocks those blocks queue for now;
    // returns how many ran.
    int runDueWork();
    // The uptime of the earliest scheduled block, or none when there is nothing.
    std::optional<double> nextDueTime() const;
    bool hasPendingWork() const;
    // Drops everything scheduled (between tests).
    void removeAllWorkForTesting();

    // The thread that runs the loop; set on first use of main() and rebindable by tests.
    bool isCurrentThread() const;
    void bindToCurrentThread();

    RunLoop();
    ~RunLoop();
    RunLoop(RunLoop const&) = delete;
    RunLoop& operator=(RunLoop const&) = delete;

    // Wakes a waiting run() after the clock changed (ManualClock calls it).
    void wake();

private:
    void runBody(bool untilEmpty);

    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

bool isMainThread();

}

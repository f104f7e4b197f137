#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace kit {

class RunLoop;

// What a descriptor source waits for, asked afresh before every wait of the loop: the
// descriptor, the readiness wanted, and an optional deadline on the clock's uptime by which the
// handler runs even when nothing became ready.
struct DescriptorWatch {
    int descriptor = -1;
    bool read = false;
    bool write = false;
    std::optional<double> deadline;
};

// Why a source's handler runs; more than one can hold at once.
struct DescriptorReadiness {
    bool readable = false;
    bool writable = false;
    // An error or hang-up on the descriptor (the other end closed it).
    bool failed = false;
    bool timedOut = false;
};

// A handle to a descriptor source; cancel() ends it, also from inside its own handler.
// Destroying the handle does not cancel.
class DescriptorSource {
public:
    DescriptorSource() = default;
    void cancel();
    bool isCancelled() const;

    struct State;

private:
    friend class RunLoop;
    explicit DescriptorSource(std::shared_ptr<State> state) : m_state(std::move(state)) { }
    std::shared_ptr<State> m_state;
};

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

    // Watches a descriptor on the loop's thread: before each wait the loop asks `watch` what to
    // wait for, and `handler` runs when that is ready or the deadline has passed. A watch
    // without a descriptor (-1) waits for its deadline only. Added and served on the loop's
    // thread; the loop waits on every source at once, woken early by work posted from any thread.
    DescriptorSource addDescriptorSource(std::function<DescriptorWatch()> watch, std::function<void(DescriptorReadiness)> handler);
    // The same for a fixed descriptor, readiness and timeout; the timeout (seconds, none for no
    // timeout) counts from when the source was added or its handler last ran.
    DescriptorSource addDescriptorSource(int descriptor, bool read, bool write, std::optional<double> timeout,
        std::function<void(DescriptorReadiness)> handler);
    // Waits at most `seconds` for a source to be ready, for its
    // deadline or for posted work, then runs the handlers of the sources that are due; returns
    // how many ran. run() does this between blocks; tests call it to serve sources by hand.
    int serveDescriptorSources(double seconds = 0);
    std::size_t descriptorSourceCountForTesting() const;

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

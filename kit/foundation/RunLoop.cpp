#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/SteppedClock.h"

namespace kit {

struct ScheduledWork::State {
    std::atomic<bool> cancelled { false };
};

void ScheduledWork::cancel()
{
    if (m_state)
        m_state->cancelled = true;
}

bool ScheduledWork::isCancelled() const
{
    return m_state && m_state->cancelled;
}

namespace {

// Bound during static initialisation, which runs on the thread that runs main().
std::thread::id const g_initialThread = std::this_thread::get_id();

struct Entry {
    double due = 0;          // uptime, for work scheduled by delay
    double wallDate = 0;     // seconds since 1970, for work scheduled at a date
    bool byDate = false;
    std::uint64_t sequence = 0;
    std::shared_ptr<ScheduledWork::State> state;
    std::function<void()> work;
};

}

struct RunLoop::Impl {
    mutable std::mutex mutex;
    std::condition_variable wakeUp;
    std::vector<Entry> entries;
    std::uint64_t nextSequence = 1;
    std::atomic<std::thread::id> thread { g_initialThread };
    bool stopRequested = false;
    std::atomic<bool> running { false };

    // Work scheduled at a date is compared on the uptime scale as of now, so that a change of
    // the wall clock (or a wake from sleep) makes it due at once.
    static double effectiveDue(Entry const& e, double uptime, double wallNow)
    {
        return e.byDate ? uptime + (e.wallDate - wallNow) : e.due;
    }

    ScheduledWork add(Entry entry)
    {
        auto state = std::make_shared<ScheduledWork::State>();
        entry.state = state;
        {
            std::lock_guard lock(mutex);
            entry.sequence = nextSequence++;
            entries.push_back(std::move(entry));
        }
        wakeUp.notify_all();
        return ScheduledWork(state);
    }

    // Takes the earliest due entry out of the list, or returns false.
    bool takeDue(Entry& out)
    {
        Clock& clock = Clock::current();
        double uptime = clock.uptime();
        double wallNow = clock.now().timeIntervalSince1970();
        std::lock_guard lock(mutex);
        auto best = entries.end();
        double bestDue = 0;
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            double due = effectiveDue(*it, uptime, wallNow);
            if (due > uptime)
                continue;
            if (best == entries.end() || due < bestDue || (due == bestDue && it->sequence < best->sequence)) {
                best = it;
                bestDue = due;
            }
        }
        if (best == entries.end())
            return false;
        out = std::move(*best);
        entries.erase(best);
        return true;
    }

    std::optional<double> nextDue() const
    {
        Clock& clock = Clock::current();
        double uptime = clock.uptime();
        double wallNow = clock.now().timeIntervalSince1970();
        std::lock_guard lock(mutex);
        std::optional<double> best;
        for (auto const& e : entries) {
            if (e.state->cancelled)
                continue;
            double due = effectiveDue(e, uptime, wallNow);
            if (!best || due < *best)
                best = due;
        }
        return best;
    }

    void dropCancelled()
    {
        std::lock_guard lock(mutex);
        std::erase_if(entries, [](Entry const& e) { return e.state->cancelled.load(); });
    }
};

RunLoop::RunLoop() : m_impl(std::make_unique<Impl>()) { }
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main()
{
    static RunLoop loop;
    return loop;
}

namespace {

Entry entryAt(double uptime, std::function<void()> work)
{
    Entry entry;
    entry.due = uptime;
    entry.work = std::move(work);
    return entry;
}

}

ScheduledWork RunLoop::async(std::function<void()> work)
{
    return m_impl->add(entryAt(Clock::current().uptime(), std::move(work)));
}

ScheduledWork RunLoop::asyncAfter(double seconds, std::function<void()> work)
{
    return m_impl->add(entryAt(Clock::current().uptime() + std::max(0.0, seconds), std::move(work)));
}

ScheduledWork RunLoop::asyncAtUptime(double uptime, std::function<void()> work)
{
    return m_impl->add(entryAt(uptime, std::move(work)));
}

ScheduledWork RunLoop::asyncAtDate(double secondsSince1970, std::function<void()> work)
{
    Entry entry = entryAt(0, std::move(work));
    entry.wallDate = secondsSince1970;
    entry.byDate = true;
    return m_impl->add(std::move(entry));
}

int RunLoop::runDueWork()
{
    int count = 0;
    Entry entry;
    while (m_impl->takeDue(entry)) {
        if (!entry.state->cancelled) {
            auto work = std::move(entry.work);
            entry = Entry {};
            work();
            ++count;
        }
    }
    return count;
}

std::optional<double> RunLoop::nextDueTime() const
{
    return m_impl->nextDue();
}

bool RunLoop::hasPendingWork() const
{
    return nextDueTime().has_value();
}

void RunLoop::removeAllWorkForTesting()
{
    std::lock_guard lock(m_impl->mutex);
    m_impl->entries.clear();
    m_impl->stopRequested = false;
}

void RunLoop::runBody(bool untilEmpty)
{
    auto& impl = *m_impl;
    impl.running = true;
    for (;;) {
        runDueWork();
        impl.dropCancelled();
        {
            std::lock_guard lock(impl.mutex);
            if (impl.stopRequested) {
                impl.stopRequested = false;
                break;
            }
        }
        auto next = impl.nextDue();
        auto* manual = dynamic_cast<SteppedClock*>(&Clock::current());
        if (!next && untilEmpty)
            break;
        if (manual && next) {
            manual->advanceUptimeTo(*next);
            continue;
        }
        std::unique_lock lock(impl.mutex);
        if (impl.stopRequested)
            continue;
        if (next) {
            double wait = *next - Clock::current().uptime();
            if (wait > 0)
                impl.wakeUp.wait_for(lock, std::chrono::duration<double>(std::min(wait, 1.0)));
        } else {
            impl.wakeUp.wait_for(lock, std::chrono::seconds(1));
        }
    }
    impl.running = false;
}

void RunLoop::run()
{
    runBody(false);
}

void RunLoop::runUntilEmpty()
{
    runBody(true);
}

void RunLoop::stop()
{
    {
        std::lock_guard lock(m_impl->mutex);
        m_impl->stopRequested = true;
    }
    m_impl->wakeUp.notify_all();
}

bool RunLoop::isRunning() const
{
    return m_impl->running;
}

bool RunLoop::isCurrentThread() const
{
    return m_impl->thread.load() == std::this_thread::get_id();
}

void RunLoop::bindToCurrentThread()
{
    m_impl->thread = std::this_thread::get_id();
}

void RunLoop::wake()
{
    m_impl->wakeUp.notify_all();
}

bool isMainThread()
{
    return RunLoop::main().isCurrentThread();
}

}

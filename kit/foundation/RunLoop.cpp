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

    double key() const { return byDate ? wallDate : due; }
    bool isCancelled() const { return state->cancelled.load(); }
};

// Orders a heap so that its front is the earliest entry, and of equal times the first scheduled.
struct RunsLater {
    bool operator()(Entry const& a, Entry const& b) const
    {
        return a.key() != b.key() ? a.key() > b.key() : a.sequence > b.sequence;
    }
};

// Pending entries of one time scale as a binary heap: the earliest is found, taken and added
// in logarithmic time, however long the queue. Cancelled entries stay until they reach the
// front or the heap has doubled since it was last swept.
class EntryHeap {
public:
    bool empty() const { return m_entries.empty(); }
    std::size_t size() const { return m_entries.size(); }
    Entry const& front() const { return m_entries.front(); }

    void push(Entry entry)
    {
        m_entries.push_back(std::move(entry));
        std::push_heap(m_entries.begin(), m_entries.end(), RunsLater {});
    }

    Entry pop()
    {
        std::pop_heap(m_entries.begin(), m_entries.end(), RunsLater {});
        Entry entry = std::move(m_entries.back());
        m_entries.pop_back();
        return entry;
    }

    void dropCancelledFront()
    {
        while (!m_entries.empty() && m_entries.front().isCancelled())
            pop();
    }

    void sweepWhenGrown()
    {
        if (m_entries.size() <= 2 * m_sizeAfterSweep + kSweepSlack)
            return;
        std::erase_if(m_entries, [](Entry const& e) { return e.isCancelled(); });
        std::make_heap(m_entries.begin(), m_entries.end(), RunsLater {});
        m_sizeAfterSweep = m_entries.size();
    }

    void clear()
    {
        m_entries.clear();
        m_sizeAfterSweep = 0;
    }

private:
    static constexpr std::size_t kSweepSlack = 64;
    std::vector<Entry> m_entries;
    std::size_t m_sizeAfterSweep = 0;
};

}

struct RunLoop::Impl {
    mutable std::mutex mutex;
    std::condition_variable wakeUp;
    // Work by delay and work at a date are kept apart: a date is compared on the uptime scale
    // as of now, so that a change of the wall clock (or a wake from sleep) makes it due at once,
    // and that moves every date by the same amount, which keeps their order.
    mutable EntryHeap byUptime;
    mutable EntryHeap byDate;
    std::uint64_t nextSequence = 1;
    std::atomic<std::thread::id> thread { g_initialThread };
    bool stopRequested = false;
    std::atomic<bool> running { false };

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
            (entry.byDate ? byDate : byUptime).push(std::move(entry));
        }
        wakeUp.notify_all();
        return ScheduledWork(state);
    }

    // The heap whose front runs first, of those that are not empty; called with the lock held.
    EntryHeap* earliest(double uptime, double wallNow) const
    {
        if (byUptime.empty())
            return byDate.empty() ? nullptr : &byDate;
        if (byDate.empty())
            return &byUptime;
        double uptimeDue = byUptime.front().due;
        double dateDue = effectiveDue(byDate.front(), uptime, wallNow);
        if (uptimeDue != dateDue)
            return uptimeDue < dateDue ? &byUptime : &byDate;
        return byUptime.front().sequence < byDate.front().sequence ? &byUptime : &byDate;
    }

    // Takes the earliest due entry out of the queue, or returns false.
    bool takeDue(Entry& out)
    {
        Clock& clock = Clock::current();
        double uptime = clock.uptime();
        double wallNow = clock.now().timeIntervalSince1970();
        std::lock_guard lock(mutex);
        auto* heap = earliest(uptime, wallNow);
        if (!heap || effectiveDue(heap->front(), uptime, wallNow) > uptime)
            return false;
        out = heap->pop();
        return true;
    }

    std::optional<double> nextDue() const
    {
        Clock& clock = Clock::current();
        double uptime = clock.uptime();
        double wallNow = clock.now().timeIntervalSince1970();
        std::lock_guard lock(mutex);
        byUptime.dropCancelledFront();
        byDate.dropCancelledFront();
        auto* heap = earliest(uptime, wallNow);
        if (!heap)
            return std::nullopt;
        return effectiveDue(heap->front(), uptime, wallNow);
    }

    void dropCancelled()
    {
        std::lock_guard lock(mutex);
        for (auto* heap : { &byUptime, &byDate }) {
            heap->dropCancelledFront();
            heap->sweepWhenGrown();
        }
    }

    void clear()
    {
        std::lock_guard lock(mutex);
        byUptime.clear();
        byDate.clear();
        stopRequested = false;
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
    m_impl->clear();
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

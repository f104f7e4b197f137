#include "kit/foundation/RunLoop.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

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

struct DescriptorSource::State {
    std::atomic<bool> cancelled { false };
    std::function<DescriptorWatch()> watch;
    std::function<void(DescriptorReadiness)> handler;
};

void DescriptorSource::cancel()
{
    if (m_state)
        m_state->cancelled = true;
}

bool DescriptorSource::isCancelled() const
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
    // Counts wake-ups for a loop that waits in poll(): posted work, stop() and clock changes.
    int wakeDescriptor = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // Set while the loop waits, so that posting wakes it only then.
    std::atomic<bool> waiting { false };
    // Served on the loop's thread only.
    std::vector<std::shared_ptr<DescriptorSource::State>> sources;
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
        if (waiting)
            signalWake();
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

    void signalWake() const
    {
        std::uint64_t one = 1;
        if (wakeDescriptor >= 0)
            (void)!write(wakeDescriptor, &one, sizeof one);
    }

    void drainWake() const
    {
        std::uint64_t count = 0;
        if (wakeDescriptor >= 0)
            (void)!read(wakeDescriptor, &count, sizeof count);
    }

    int serveSources(double seconds);
};

// Polls every source and the wake descriptor at once, for at most `seconds` or until the
// earliest source deadline, then runs the handlers of the sources that are ready or due.
int RunLoop::Impl::serveSources(double seconds)
{
    std::erase_if(sources, [](auto const& source) { return source->cancelled.load(); });
    auto polled = sources;
    std::vector<DescriptorWatch> watches;
    std::vector<pollfd> descriptors;
    watches.reserve(polled.size());
    descriptors.reserve(polled.size() + 1);
    double uptime = Clock::current().uptime();
    double wait = std::max(0.0, seconds);
    for (auto const& source : polled) {
        auto watch = source->watch();
        short events = static_cast<short>((watch.read ? POLLIN : 0) | (watch.write ? POLLOUT : 0));
        // A negative descriptor is left out by poll(), which is what a deadline-only watch needs.
        descriptors.push_back(pollfd { events ? watch.descriptor : -1, events, 0 });
        if (watch.deadline)
            wait = std::min(wait, std::max(0.0, *watch.deadline - uptime));
        watches.push_back(watch);
    }
    descriptors.push_back(pollfd { wakeDescriptor, POLLIN, 0 });
    int milliseconds = static_cast<int>(std::ceil(wait * 1000));
    int ready = poll(descriptors.data(), descriptors.size(), milliseconds);
    if (ready > 0 && descriptors.back().revents)
        drainWake();
    uptime = Clock::current().uptime();
    int ran = 0;
    for (std::size_t i = 0; i < polled.size(); ++i) {
        auto const& source = polled[i];
        if (source->cancelled)
            continue;
        short revents = ready > 0 ? descriptors[i].revents : 0;
        DescriptorReadiness readiness {
            .readable = (revents & POLLIN) != 0,
            .writable = (revents & POLLOUT) != 0,
            .failed = (revents & (POLLERR | POLLHUP | POLLNVAL)) != 0,
            .timedOut = watches[i].deadline && *watches[i].deadline <= uptime,
        };
        if (!readiness.readable && !readiness.writable && !readiness.failed && !readiness.timedOut)
            continue;
        source->handler(readiness);
        ++ran;
    }
    return ran;
}

RunLoop::RunLoop() : m_impl(std::make_unique<Impl>()) { }

RunLoop::~RunLoop()
{
    if (m_impl->wakeDescriptor >= 0)
        close(m_impl->wakeDescriptor);
}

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
    m_impl->sources.clear();
}

DescriptorSource RunLoop::addDescriptorSource(std::function<DescriptorWatch()> watch, std::function<void(DescriptorReadiness)> handler)
{
    auto state = std::make_shared<DescriptorSource::State>();
    state->watch = std::move(watch);
    state->handler = std::move(handler);
    m_impl->sources.push_back(state);
    return DescriptorSource(state);
}

DescriptorSource RunLoop::addDescriptorSource(int descriptor, bool read, bool write, std::optional<double> timeout,
    std::function<void(DescriptorReadiness)> handler)
{
    auto deadline = std::make_shared<std::optional<double>>();
    auto restart = [deadline, timeout] {
        if (timeout)
            *deadline = Clock::current().uptime() + std::max(0.0, *timeout);
    };
    restart();
    return addDescriptorSource(
        [descriptor, read, write, deadline] { return DescriptorWatch { descriptor, read, write, *deadline }; },
        [handler = std::move(handler), restart](DescriptorReadiness readiness) {
            restart();
            handler(readiness);
        });
}

int RunLoop::serveDescriptorSources(double seconds)
{
    return m_impl->serveSources(seconds);
}

std::size_t RunLoop::descriptorSourceCountForTesting() const
{
    return static_cast<std::size_t>(std::count_if(m_impl->sources.begin(), m_impl->sources.end(),
        [](auto const& source) { return !source->cancelled.load(); }));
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
        // Set before the queue is read, so that work posted from now on wakes the wait below.
        impl.waiting = true;
        auto next = impl.nextDue();
        auto* manual = dynamic_cast<SteppedClock*>(&Clock::current());
        if (!next && untilEmpty) {
            impl.waiting = false;
            impl.serveSources(0);
            break;
        }
        if (manual && next) {
            impl.waiting = false;
            impl.serveSources(0);
            manual->advanceUptimeTo(*next);
            continue;
        }
        bool stopping = false;
        {
            std::lock_guard lock(impl.mutex);
            stopping = impl.stopRequested;
        }
        double wait = stopping ? 0.0 : next ? std::min(*next - Clock::current().uptime(), 1.0) : 1.0;
        impl.serveSources(wait);
        impl.waiting = false;
    }
    impl.waiting = false;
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
    m_impl->signalWake();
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
    m_impl->signalWake();
}

bool isMainThread()
{
    return RunLoop::main().isCurrentThread();
}

}

// The tracking loop's own cost: one tick with a trivial extractor and the real activity writer
// over a real database (batches included, every 10 s of loop time), as time and heap
// allocations per tick, and the heap in use after 100,000 ticks, which must not grow with the
// number of ticks. The loop runs on a manual clock that moves 1 s per tick, with the database's
// queue on the main loop, so that every allocation of a tick is counted on one thread.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <new>
#include <string>

#include <malloc.h>
#include <unistd.h>

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/InfoLogger.h"
#include "frameworks/MoviraUI/InfoLoggerExtractor.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/SteppedClock.h"
#include "kit/foundation/UserDefaults.h"

namespace {

std::atomic<std::uint64_t> g_allocations { 0 };
std::atomic<std::int64_t> g_liveBytes { 0 };

[[gnu::noinline]] void release(void* pointer) noexcept
{
    if (!pointer)
        return;
    g_liveBytes.fetch_sub(static_cast<std::int64_t>(malloc_usable_size(pointer)), std::memory_order_relaxed);
    std::free(pointer);
}

}

void* operator new(std::size_t size)
{
    void* pointer = std::malloc(size ? size : 1);
    if (!pointer)
        throw std::bad_alloc();
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    g_liveBytes.fetch_add(static_cast<std::int64_t>(malloc_usable_size(pointer)), std::memory_order_relaxed);
    return pointer;
}

void operator delete(void* pointer) noexcept
{
    release(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    release(pointer);
}

namespace {

namespace fs = std::filesystem;

class BenchApplication final : public kit::RunningApplication {
public:
    std::int32_t processIdentifier() const override { return 501; }
    std::optional<std::string> bundleIdentifier() const override { return "com.apple.Safari"; }
    std::optional<fs::path> bundleURL() const override { return std::nullopt; }
    std::optional<fs::path> executableURL() const override { return fs::path("/Applications/Safari.app/Contents/MacOS/Safari"); }
    std::optional<std::string> localizedName() const override { return "Safari"; }
    kit::ApplicationActivationPolicy activationPolicy() const override { return kit::ApplicationActivationPolicy::Regular; }
    bool isTerminated() const override { return false; }
    bool terminate() const override { return false; }
};

// Hands out one of two prepared activities: the same window for `ticksPerWindow` ticks, then
// the other one.
class TrivialExtractor final : public InfoLoggerExtractor {
public:
    explicit TrivialExtractor(int ticksPerWindow) : m_ticksPerWindow(ticksPerWindow)
    {
        auto application = std::make_shared<BenchApplication>();
        for (auto const* title : { "Movira – Pricing", "Movira – Documentation" }) {
            auto activity = MVActivity::create(application);
            auto details = MVActivityDetails::create();
            details->setWindowTitle(std::string(title));
            details->setDocumentPath(std::string("https://example.com/") + title);
            activity->setDetails(details);
            m_activities.push_back(activity);
        }
    }
    std::set<std::string> noAccessibilityApplicationBundleIdentifiers() override { return {}; }
    std::shared_ptr<MVActivity> getCurrentActivity() override
    {
        auto index = m_ticksPerWindow > 0 ? (m_tick++ / m_ticksPerWindow) % 2 : 0;
        return m_activities[static_cast<std::size_t>(index)];
    }
    void callInfoExtractorFor(MVActivity&) override { }
    void relaunchWithDelay(double) override { }
    std::shared_ptr<InfoLoggerAccessibilityStatsProvider> accessibilityStatsProvider() override { return nullptr; }

private:
    int m_ticksPerWindow;
    long m_tick = 0;
    std::vector<std::shared_ptr<MVActivity>> m_activities;
};

// A temporary home, a manual clock, the shared wrapper over a fresh database, and a loop wired
// to a trivial extractor, for as long as it lives.
class Harness {
public:
    explicit Harness(int ticksPerWindow)
    {
        std::string pattern = (fs::temp_directory_path() / "movira-loop-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        m_home = pattern;
        ::setenv("MOVIRA_HOME", m_home.c_str(), 1);
        kit::UserDefaults::resetForTesting();
        kit::Clock::setCurrent(&m_clock);
        kit::RunLoop::main().bindToCurrentThread();
        kit::DispatchQueue::setRunsInlineForTesting(true);
        auto wrapper = DatabaseWrapper::openDefault();
        if (!wrapper)
            std::abort();
        DatabaseWrapper::setSharedInstance(*wrapper);
        m_extractor = std::make_shared<TrivialExtractor>(ticksPerWindow);
        m_logger = InfoLogger::create();
        m_logger->setInfoExtractor(m_extractor);
        m_logger->setActivityWriter((*wrapper)->activityWriter());
        m_logger->setShouldTrack(true);
    }
    ~Harness()
    {
        m_logger->prepareForShutdown();
        pump();
        m_logger.reset();
        DatabaseWrapper::setSharedInstance(nullptr);
        pump();
        kit::RunLoop::main().removeAllWorkForTesting();
        kit::DispatchQueue::setRunsInlineForTesting(false);
        kit::Clock::setCurrent(nullptr);
        kit::UserDefaults::resetForTesting();
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    // One second of loop time: the tick, then whatever it queued (a batch, its completion).
    void tick()
    {
        m_clock.advanceBy(1.0);
        m_logger->performTick();
        pump();
    }

private:
    static void pump()
    {
        while (kit::RunLoop::main().runDueWork() > 0) { }
    }

    fs::path m_home;
    kit::SteppedClock m_clock;
    std::shared_ptr<TrivialExtractor> m_extractor;
    std::shared_ptr<InfoLogger> m_logger;
};

void reportPerTick(benchmark::State& state, std::uint64_t allocationsBefore)
{
    auto allocations = g_allocations.load() - allocationsBefore;
    state.counters["allocs/tick"] = benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// The steady state: the same window tick after tick.
void BM_TickSameWindow(benchmark::State& state)
{
    Harness harness(0);
    for (int i = 0; i < 20; ++i)
        harness.tick();
    auto before = g_allocations.load();
    for (auto _ : state)
        harness.tick();
    reportPerTick(state, before);
}
BENCHMARK(BM_TickSameWindow);

// A new window every few ticks: each switch ends one activity and starts the next.
void BM_TickSwitchingWindows(benchmark::State& state)
{
    Harness harness(static_cast<int>(state.range(0)));
    for (int i = 0; i < 20; ++i)
        harness.tick();
    auto before = g_allocations.load();
    for (auto _ : state)
        harness.tick();
    reportPerTick(state, before);
}
BENCHMARK(BM_TickSwitchingWindows)->Arg(5)->Arg(60);

// The steady state with a long timeline waiting on the run loop (the simulated desktop
// schedules every step of a replay up front): the cost of a tick must not grow with it.
void BM_TickWithPendingTimeline(benchmark::State& state)
{
    Harness harness(0);
    auto steps = state.range(0);
    for (std::int64_t step = 0; step < steps; ++step)
        kit::RunLoop::main().asyncAfter(1e6 + static_cast<double>(step), [] { });
    for (int i = 0; i < 20; ++i)
        harness.tick();
    auto before = g_allocations.load();
    for (auto _ : state)
        harness.tick();
    reportPerTick(state, before);
}
BENCHMARK(BM_TickWithPendingTimeline)->Arg(0)->Arg(1000)->Arg(20000);

// Heap in use after 10,000 and after 100,000 ticks with a switch every 7 ticks: the difference
// must stay near zero.
void BM_MemoryAfterTicks(benchmark::State& state)
{
    for (auto _ : state) {
        Harness harness(7);
        for (int i = 0; i < 1000; ++i)
            harness.tick();
        auto start = g_liveBytes.load();
        for (int i = 0; i < 9000; ++i)
            harness.tick();
        auto after10k = g_liveBytes.load();
        for (int i = 0; i < 90000; ++i)
            harness.tick();
        auto after100k = g_liveBytes.load();
        state.counters["liveBytesGrowthTo10k"] = static_cast<double>(after10k - start);
        state.counters["liveBytesGrowthTo100k"] = static_cast<double>(after100k - start);
        state.counters["liveBytesAfter100k"] = static_cast<double>(after100k);
    }
}
BENCHMARK(BM_MemoryAfterTicks)->Iterations(1)->Unit(benchmark::kMillisecond);

}

BENCHMARK_MAIN();

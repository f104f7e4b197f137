// The overview's statistics over the generated year (LoadedYear: 600,000 app activities, 5,000
// time entries, 200 projects, its rules applied). Run: bench_statistics (built with -DMOVIRA_BENCHMARKS=ON), in a
// release build.
//   timeGroupedRebuild: the hour-of-day and weekday statistics of the whole year, as after a
//     change of the range.
//   timeUnitRebuild/N: the per-unit statistics of the year grouped by TimeGroupingMode N (0 hour
//     ... 4 year), as after a change of the range or of the grouping.
//   baselineListDurations: the lists' durations per project over the same activities, the
//     counting both rebuilds start from: the baseline of the two lines above.
//   cancelledRebuildStops/N: cancels a per-day rebuild N ms after it started and times how long
//     it goes on.
// The rebuilds report "peak_heap_MB": the most memory that one rebuild held at once beyond what
// was allocated before it started (the loaded year itself is not counted).

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <cstdlib>
#include <new>

#include <malloc.h>

#include "bench/LoadedYear.h"
#include "frameworks/MoviraUI/TimeGroupedActivityList.h"
#include "frameworks/MoviraUI/TimeUnitGroupedActivityList.h"
#include "frameworks/MoviraUI/TotalDurations.h"
#include "kit/foundation/Fatal.h"

namespace {

// Bytes the program holds through operator new, and the most it held since the last reset.
std::atomic<std::size_t> heapInUse = 0;
std::atomic<std::size_t> heapPeak = 0;

void* allocate(std::size_t size)
{
    void* memory = std::malloc(size ? size : 1);
    if (!memory)
        throw std::bad_alloc();
    auto now = heapInUse += ::malloc_usable_size(memory);
    auto peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) { }
    return memory;
}

void release(void* memory)
{
    if (!memory)
        return;
    heapInUse -= ::malloc_usable_size(memory);
    std::free(memory);
}

}

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void operator delete(void* memory) noexcept { release(memory); }
void operator delete[](void* memory) noexcept { release(memory); }
void operator delete(void* memory, std::size_t) noexcept { release(memory); }
void operator delete[](void* memory, std::size_t) noexcept { release(memory); }

namespace {

// The shared loaded year (its rules applied) as the statistics take it, over the span of its
// activities, with days starting at 04:00.
StatisticsInputs const& year()
{
    static StatisticsInputs const inputs = [] {
        auto const& loaded = LoadedYear::shared();
        auto const& apps = loaded.appActivities.activities();
        if (apps.empty())
            kit::fatal("the generated year holds no activities");
        StatisticsInputs result;
        result.range = { apps.front().activity.start, apps.back().activity.end };
        result.appActivities = loaded.appActivities;
        result.taskActivities = loaded.taskActivities;
        result.hourShift = 4;
        result.projects = loaded.projects;
        return result;
    }();
    return inputs;
}

kit::Calendar const& calendar()
{
    static kit::Calendar const berlin = kit::Calendar::withTimeZone("Europe/Berlin", "de_DE").value();
    return berlin;
}

// Runs `rebuild` once more outside the timed runs and reports its peak heap.
template<typename F>
void reportPeakMemory(benchmark::State& state, F&& rebuild)
{
    auto before = heapInUse.load();
    heapPeak = before;
    rebuild();
    state.counters["peak_heap_MB"] = static_cast<double>(heapPeak.load() - before) / (1024 * 1024);
}

void timeGroupedRebuild(benchmark::State& state)
{
    auto const& inputs = year();
    auto rebuild = [&] { benchmark::DoNotOptimize(TimeGroupedActivityList::compute(inputs, calendar(), nullptr)); };
    for (auto _ : state)
        rebuild();
    reportPeakMemory(state, rebuild);
}

void timeUnitRebuild(benchmark::State& state)
{
    auto const& inputs = year();
    auto mode = static_cast<TimeGroupingMode>(state.range(0));
    auto rebuild = [&] {
        // A new grouping starts from a new grouper, as the list makes one per change.
        TimeGrouper grouper(mode, inputs.hourShift, calendar());
        benchmark::DoNotOptimize(TimeUnitGroupedActivityList::compute(inputs, grouper, nullptr));
    };
    for (auto _ : state)
        rebuild();
    reportPeakMemory(state, rebuild);
}

void baselineListDurations(benchmark::State& state)
{
    auto const& inputs = year();
    auto rebuild = [&] {
        benchmark::DoNotOptimize(totalDurationsByElement(inputs.appActivities.activities(), inputs.taskActivities.activities()));
    };
    for (auto _ : state)
        rebuild();
    reportPeakMemory(state, rebuild);
}

void cancelledRebuildStops(benchmark::State& state)
{
    auto const& inputs = year();
    auto delay = std::chrono::milliseconds(state.range(0));
    TimeGrouper grouper(TimeGroupingMode::day, inputs.hourShift, calendar());
    for (auto _ : state) {
        kit::Operation operation([](kit::Operation const&) { });
        std::chrono::steady_clock::time_point stopped;
        std::thread worker([&] {
            benchmark::DoNotOptimize(TimeUnitGroupedActivityList::compute(inputs, grouper, &operation));
            stopped = std::chrono::steady_clock::now();
        });
        std::this_thread::sleep_for(delay);
        auto cancelledAt = std::chrono::steady_clock::now();
        operation.cancel();
        worker.join();
        state.SetIterationTime(std::chrono::duration<double>(std::max(stopped, cancelledAt) - cancelledAt).count());
    }
}

}

BENCHMARK(timeGroupedRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(timeUnitRebuild)->DenseRange(0, 4)->Unit(benchmark::kMillisecond);
BENCHMARK(baselineListDurations)->Unit(benchmark::kMillisecond);
BENCHMARK(cancelledRebuildStops)->Arg(5)->Arg(20)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

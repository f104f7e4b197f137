// The unfiltered activity list's reads over a generated year (GeneratedYear: 600,000 app
// activities, 5,000 time entries). Run: bench_activity_lists (built with -DMOVIRA_BENCHMARKS=ON),
// in a release build.
//   readYear: the whole year read as a range is read, in batches of a day that each look at the
//     cancellation flag.
//   baselineOneQuery: the same rows in one query, the floor for a ratio of the batched read.
//   cancelledReadStops: the time from cancelling a read of the year under way (as a change of
//     the range does) until the read has returned; the argument is how long it ran first, in ms.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "bench/GeneratedYear.h"
#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/UnfilteredActivityListViewModel.h"
#include "kit/foundation/Fatal.h"

namespace {

GeneratedYear const& year()
{
    static GeneratedYear const generated = GeneratedYear::generateInTemporaryHome();
    return generated;
}

DateRangeHolder wholeYear()
{
    return { year().start, year().end };
}

void readYear(benchmark::State& state)
{
    auto const& generated = year();
    std::size_t rows = 0;
    for (auto _ : state) {
        kit::Operation operation([](kit::Operation const&) { });
        auto contents = UnfilteredActivityListViewModel::readRange(*generated.db, wholeYear(), operation);
        rows = contents ? contents->appActivities.size() + contents->taskActivities.size() : 0;
        benchmark::DoNotOptimize(contents);
    }
    state.counters["records"] = static_cast<double>(rows);
}

void baselineOneQuery(benchmark::State& state)
{
    auto const& generated = year();
    for (auto _ : state)
        benchmark::DoNotOptimize(AppActivityWithStrings::fetchInRange(*generated.db, generated.start, generated.end));
}

void cancelledReadStops(benchmark::State& state)
{
    auto const& generated = year();
    for (auto _ : state) {
        kit::Operation operation([](kit::Operation const&) { });
        std::atomic<bool> returned = false;
        std::chrono::steady_clock::time_point stopped;
        std::thread reader([&] {
            benchmark::DoNotOptimize(UnfilteredActivityListViewModel::readRange(*generated.db, wholeYear(), operation));
            stopped = std::chrono::steady_clock::now();
            returned = true;
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(0)));
        auto cancelledAt = std::chrono::steady_clock::now();
        operation.cancel();
        reader.join();
        state.SetIterationTime(std::chrono::duration<double>(std::max(stopped, cancelledAt) - cancelledAt).count());
    }
}

}

BENCHMARK(readYear)->Unit(benchmark::kMillisecond);
BENCHMARK(baselineOneQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(cancelledReadStops)->Arg(50)->Arg(200)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

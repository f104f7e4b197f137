// The activity lists' work per rebuild over a generated year (GeneratedYear: 600,000 app
// activities over 200 projects, 5,000 time entries, their projects given by one reapply of the
// rules). Run: bench_trees (built with -DMOVIRA_BENCHMARKS=ON), in a release build.
//   detailsTree: the activities screen's default tree (unified grouping) of the whole year.
//   detailsGroupingTree: the same records in the detailed grouping (absorbing single children).
//   durations: the time per project, each second counted once.
//   flatApplicationList: the review list of applications.
//   detailsRebuild: the three above together, one after the other.
//   detailsRebuildOnTheDataQueue: the three as a change of the range has them run: each its own
//     operation on a concurrent queue like the main window's data queue, until the last ends.
//   baselineSumPerProject: one pass that only adds the durations per project: the floor any
//     rebuild pays for reading the records once, for a ratio of the rows above.
//   The rebuilds' counter "faults" is the page faults per rebuild (every thread's): memory
//   fresh from the system costs one per page touched.
//   Under callgrind with --instr-atstart=no, only detailsTree's builds (and the freeing of their
//   trees) are counted, each dumped on its own ("tree").
//   cancelledTreeStops: the time from cancelling a tree build under way (as a change of the
//     range does) until its work has stopped, the given milliseconds after its first check
//     (which follows the numbering of the titles); a build that ended before the cancel counts
//     only what was left of dropping its tree.

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <valgrind/callgrind.h>

#include <sys/resource.h>
#include <unistd.h>

#include "bench/CancelledWork.h"
#include "bench/LoadedYear.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraUI/ActivityTreeBuilder.h"
#include "frameworks/MoviraUI/FlatActivityHolder.h"
#include "frameworks/MoviraUI/TextNumbering.h"
#include "frameworks/MoviraUI/TotalDurations.h"
#include "kit/foundation/OperationQueue.h"

namespace {

LoadedYear const& year()
{
    return LoadedYear::shared();
}

ActivityTreeInput treeInput(GroupingMode const& mode)
{
    auto const& loaded = year();
    return ActivityTreeInput { loaded.appActivities, loaded.taskActivities, loaded.projects, mode.levels(),
        mode.absorbsSingleElementChildren(), mode.defaultSortDescriptor(), 0 };
}

UnifiedGrouping const& unified()
{
    static UnifiedGrouping const mode;
    return mode;
}

long pageFaults()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// Counts the page faults of the iterations from its making to its end.
class FaultCounter {
public:
    explicit FaultCounter(benchmark::State& state) : m_state(state), m_start(pageFaults()) { }
    ~FaultCounter()
    {
        m_state.counters["faults"] = benchmark::Counter(static_cast<double>(pageFaults() - m_start), benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    long m_start;
};

std::size_t countRows(ActivityListHierarchyNode const& node)
{
    std::size_t rows = node.children().size();
    for (auto const& child : node.children())
        rows += countRows(*child);
    return rows;
}

void detailsTree(benchmark::State& state)
{
    auto input = treeInput(unified());
    std::size_t rows = 0;
    {
        FaultCounter faults(state);
        for (auto _ : state) {
            CALLGRIND_START_INSTRUMENTATION;
            auto root = buildActivityTree(input);
            rows = countRows(*root);
            benchmark::DoNotOptimize(root);
            root.reset();
            CALLGRIND_STOP_INSTRUMENTATION;
            CALLGRIND_DUMP_STATS_AT("tree");
        }
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["records"] = static_cast<double>(input.appActivities.size() + input.taskActivities.size());
}

void detailsGroupingTree(benchmark::State& state)
{
    auto input = treeInput(DetailsGrouping(false));
    for (auto _ : state)
        benchmark::DoNotOptimize(buildActivityTree(input));
}

void durations(benchmark::State& state)
{
    auto const& loaded = year();
    for (auto _ : state)
        benchmark::DoNotOptimize(totalDurationsByElement(loaded.appActivities.activities(), loaded.taskActivities.activities()));
}

void flatApplicationList(benchmark::State& state)
{
    auto const& loaded = year();
    for (auto _ : state)
        benchmark::DoNotOptimize(FlatActivityHolder::makeGroups(FlatAppActivityGroupingMode::application, loaded.appActivities, 0, {}));
}

void detailsRebuild(benchmark::State& state)
{
    auto const& loaded = year();
    auto input = treeInput(unified());
    FaultCounter faults(state);
    for (auto _ : state) {
        benchmark::DoNotOptimize(buildActivityTree(input));
        benchmark::DoNotOptimize(totalDurationsByElement(loaded.appActivities.activities(), loaded.taskActivities.activities()));
        benchmark::DoNotOptimize(FlatActivityHolder::makeGroups(FlatAppActivityGroupingMode::application, loaded.appActivities, 0, {}));
    }
}

void detailsRebuildOnTheDataQueue(benchmark::State& state)
{
    auto const& loaded = year();
    auto input = treeInput(unified());
    auto queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    FaultCounter faults(state);
    for (auto _ : state) {
        std::atomic<int> left = 3;
        auto done = [&left] { left.fetch_sub(1); };
        queue->addOperation([&] { benchmark::DoNotOptimize(buildActivityTree(input)); done(); });
        queue->addOperation([&] {
            benchmark::DoNotOptimize(totalDurationsByElement(loaded.appActivities.activities(), loaded.taskActivities.activities()));
            done();
        });
        queue->addOperation([&] {
            benchmark::DoNotOptimize(FlatActivityHolder::makeGroups(FlatAppActivityGroupingMode::application, loaded.appActivities, 0, {}));
            done();
        });
        while (left.load() > 0 || queue->operationCount() > 0)
            std::this_thread::yield();
    }
}

void baselineSumPerProject(benchmark::State& state)
{
    auto const& loaded = year();
    for (auto _ : state) {
        std::map<std::int64_t, double> perProject;
        for (auto const& activity : loaded.appActivities.activities())
            perProject[activity.activity.projectID.value_or(-1)] += activity.activity.duration();
        for (auto const& entry : loaded.taskActivities.activities())
            perProject[entry.projectID.value_or(-1)] += entry.duration();
        benchmark::DoNotOptimize(perProject);
    }
}

// Cancels a build once it has worked for `state.range(0)` milliseconds, and times how long the
// build goes on after that.
void cancelledTreeStops(benchmark::State& state)
{
    auto input = treeInput(unified());
    auto delay = std::chrono::milliseconds(state.range(0));
    for (auto _ : state) {
        state.SetIterationTime(secondsWorkGoesOnAfterCancel(
            delay, [&](std::function<bool()> const& isCancelled) { benchmark::DoNotOptimize(buildActivityTree(input, isCancelled)); }));
    }
}

// Numbers the window titles of the year's app activities (TextNumbering) on at most
// `state.range(0)` threads, in a fresh numbering each time, as a tree build does.
void numberWindowTitles(benchmark::State& state)
{
    auto const& activities = year().appActivities.activities();
    auto threads = static_cast<std::size_t>(state.range(0));
    auto titleAt = [&](std::size_t i) {
        auto const& title = activities[i].activity.windowTitle;
        return title ? std::optional<std::string_view>(*title) : std::nullopt;
    };
    std::size_t texts = 0;
    for (auto _ : state) {
        TextNumbering numbering;
        std::vector<std::uint32_t> numbers;
        numbering.numberAll(activities.size(), titleAt, numbers, threads);
        texts = numbering.size();
        benchmark::DoNotOptimize(numbers);
    }
    state.counters["texts"] = static_cast<double>(texts);
    state.counters["records"] = static_cast<double>(activities.size());
}

}

BENCHMARK(detailsTree)->Unit(benchmark::kMillisecond);
BENCHMARK(detailsGroupingTree)->Unit(benchmark::kMillisecond);
BENCHMARK(durations)->Unit(benchmark::kMillisecond);
BENCHMARK(flatApplicationList)->Unit(benchmark::kMillisecond);
BENCHMARK(detailsRebuild)->Unit(benchmark::kMillisecond);
BENCHMARK(detailsRebuildOnTheDataQueue)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK(baselineSumPerProject)->Unit(benchmark::kMillisecond);
BENCHMARK(cancelledTreeStops)->Arg(20)->Arg(40)->Arg(80)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(numberWindowTitles)->Arg(1)->Arg(8)->UseRealTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

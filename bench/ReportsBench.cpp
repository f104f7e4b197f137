// The multi-column report's work per rebuild over a generated year (GeneratedYear: 600,000 app
// activities over 200 projects, 5,000 time entries). Run: bench_reports (built with
// -DMOVIRA_BENCHMARKS=ON), in a release build.
//   columnReportByProjectAndTitle: the report's rows by project and title, sorted by duration,
//     project and title, as a change of the range or of the columns makes them.
//   columnReportByProject: the same by project alone.
//   baselineSumPerProject: one pass that only adds the durations per project: the floor any
//     rebuild pays for reading the records once, for a ratio of the rows above.
//   cancelledReportStops: the time from cancelling a report under way until its work has stopped.
// Each row also gives the peak resident memory of the process so far ("peakRSS_MB").

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

#include <sys/resource.h>

#include "bench/CancelledWork.h"
#include "bench/LoadedYear.h"
#include "frameworks/MoviraUI/ColumnReport.h"
#include "frameworks/MoviraUI/ReportColumnSortDescriptorPrototype.h"

namespace {

using Kind = ReportColumnType;

ColumnReportInput reportInput(std::set<Kind> kinds)
{
    auto const& year = LoadedYear::shared();
    ReportColumnSortDescriptorPrototypes order { { Kind::duration, true }, { Kind::project, false }, { Kind::title, false } };
    return ColumnReportInput { ReportColumnGrouping({ std::move(kinds) }), ReportContext(year.projects),
        instantiate(order, ReportColumnGrouping::allColumnsByType()), year.appActivities, year.taskActivities };
}

void recordPeakMemory(benchmark::State& state)
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    state.counters["peakRSS_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

void runReport(benchmark::State& state, std::set<Kind> kinds)
{
    auto input = reportInput(std::move(kinds));
    std::size_t rows = 0;
    for (auto _ : state) {
        auto report = buildColumnReport(input);
        rows = report ? report->rows.size() : 0;
        benchmark::DoNotOptimize(report);
    }
    state.counters["rows"] = static_cast<double>(rows);
    state.counters["records"] = static_cast<double>(input.appActivities.size() + input.taskActivities.size());
    recordPeakMemory(state);
}

void columnReportByProjectAndTitle(benchmark::State& state) { runReport(state, { Kind::project, Kind::title }); }
void columnReportByProject(benchmark::State& state) { runReport(state, { Kind::project }); }

void baselineSumPerProject(benchmark::State& state)
{
    auto const& year = LoadedYear::shared();
    for (auto _ : state) {
        std::map<std::int64_t, double> perProject;
        for (auto const& activity : year.appActivities.activities())
            perProject[activity.activity.projectID.value_or(-1)] += activity.activity.duration();
        for (auto const& entry : year.taskActivities.activities())
            perProject[entry.projectID.value_or(-1)] += entry.duration();
        benchmark::DoNotOptimize(perProject);
    }
    recordPeakMemory(state);
}

// Cancels a report once it has worked for `state.range(0)` milliseconds, and times how long the
// work goes on after that.
void cancelledReportStops(benchmark::State& state)
{
    auto input = reportInput({ Kind::project, Kind::title });
    auto delay = std::chrono::milliseconds(state.range(0));
    for (auto _ : state) {
        state.SetIterationTime(secondsWorkGoesOnAfterCancel(
            delay, [&](std::function<bool()> const& isCancelled) { benchmark::DoNotOptimize(buildColumnReport(input, isCancelled)); }));
    }
}

}

BENCHMARK(columnReportByProjectAndTitle)->Unit(benchmark::kMillisecond);
BENCHMARK(columnReportByProject)->Unit(benchmark::kMillisecond);
BENCHMARK(baselineSumPerProject)->Unit(benchmark::kMillisecond);
BENCHMARK(cancelledReportStops)->Arg(20)->Arg(80)->UseManualTime()->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();

// Reapplying rules and reading a month's totals over a generated year (GeneratedYear: 600,000
// activities, about 20,000 distinct titles, 20 rules). Run: bench_rules (built with
// -DMOVIRA_BENCHMARKS=ON), in a release build.
//   reapplyAllRules: one full reapply of the 20 rules per repetition; the first assigns the
//     activities ("changed"), the next ones find nothing to change. "regex_evaluations" counts the
//     runs of a regular expression, to compare with the number of distinct titles.
//     "read_connections" counts the connections that shared the read of the activities.
//   readActivitiesAsAReapplyDoes: the reapply's read of every activity alone, in a mutation of
//     its own: the floor under reapplyAllRules.
//   Under callgrind with --instr-atstart=no, only these two are counted, each run dumped on its
//     own ("reapply", "read"), so that the generation of the year costs no instrumentation.
//   monthTotalsPerApplication/N: the totals per application of month N of the year (0 = the
//     oldest), through the span index bounded at both ends.
//   monthTotalsThroughEndDateIndex/N: the same totals as version 1 read them, bounded only by the
//     end-date index (raw SQLite on the same file): the baseline of the line above.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>
#include <valgrind/callgrind.h>

#include "bench/GeneratedYear.h"
#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/RuleSet.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "kit/foundation/Fatal.h"

namespace {

namespace fs = std::filesystem;

// The year, generated once per run in a temporary MOVIRA_HOME that is removed at exit.
GeneratedYear const& year()
{
    static GeneratedYear const generated = [] {
        return GeneratedYear::generateInTemporaryHome();
    }();
    return generated;
}

void reapplyAllRules(benchmark::State& state)
{
    auto const& generated = year();
    std::size_t regexEvaluations = 0;
    std::size_t distinct = 0;
    std::size_t examined = 0;
    std::size_t changed = 0;
    std::size_t connections = 0;
    for (auto _ : state) {
        CALLGRIND_START_INSTRUMENTATION;
        auto status = generated.db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto rules = RuleSet::load(m);
            if (!rules)
                return rules.error();
            auto applied = rules->reapply(m);
            if (!applied)
                return applied.error();
            regexEvaluations = rules->regexEvaluations();
            distinct = rules->distinctActivitiesEvaluated();
            examined = applied->examined;
            changed += applied->changed;
            connections = applied->connections;
            return {};
        });
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT("reapply");
        if (!status)
            kit::fatal(status.error().message);
    }
    state.counters["activities"] = static_cast<double>(examined);
    state.counters["changed"] = static_cast<double>(changed);
    state.counters["distinct_titles"] = GeneratedYear::kDistinctTitles;
    state.counters["distinct_activities"] = static_cast<double>(distinct);
    state.counters["regex_evaluations"] = static_cast<double>(regexEvaluations);
    state.counters["read_connections"] = static_cast<double>(connections);
}

void readActivitiesAsAReapplyDoes(benchmark::State& state)
{
    auto const& generated = year();
    std::size_t rows = 0;
    std::size_t bytes = 0;
    for (auto _ : state) {
        rows = 0;
        CALLGRIND_START_INSTRUMENTATION;
        auto status = generated.db->mutate([&](DatabaseMutator& m) {
            return m.read([&](SQLiteConnection& connection) {
                return connection.query("SELECT id, application_id, window_title, document_path, url, path_components, project_id"
                                        " FROM app_activities",
                    {}, [&](SQLiteRow const& row) {
                        ++rows;
                        for (int column : { 2, 3, 4, 5 }) {
                            if (auto text = row.optionalTextView(column))
                                bytes += text->size();
                        }
                        bytes += static_cast<std::size_t>(row.integer(0) + row.integer(1) + row.optionalInteger(6).value_or(0));
                    });
            });
        });
        CALLGRIND_STOP_INSTRUMENTATION;
        CALLGRIND_DUMP_STATS_AT("read");
        if (!status)
            kit::fatal(status.error().message);
    }
    benchmark::DoNotOptimize(bytes);
    state.counters["activities"] = static_cast<double>(rows);
}

void monthTotalsPerApplication(benchmark::State& state)
{
    auto const& generated = year();
    auto from = generated.start.addingTimeInterval(static_cast<double>(state.range(0)) * 30 * 86400);
    auto to = from.addingTimeInterval(30 * 86400);
    std::size_t applications = 0;
    for (auto _ : state) {
        auto totals = AppActivity::totalDurationsByApplication(*generated.db, from, to);
        if (!totals)
            kit::fatal(totals.error().message);
        applications = totals->size();
        benchmark::DoNotOptimize(totals);
    }
    state.counters["applications"] = static_cast<double>(applications);
}

void monthTotalsThroughEndDateIndex(benchmark::State& state)
{
    auto const& generated = year();
    auto from = generated.start.addingTimeInterval(static_cast<double>(state.range(0)) * 30 * 86400).timeIntervalSince1970();
    auto to = from + 30 * 86400;
    sqlite3* handle = nullptr;
    if (sqlite3_open_v2(generated.db->path().c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        kit::fatal("cannot open the generated year");
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle,
            "SELECT application_id, sum(min(end_date, ?2) - max(start_date, ?1)) FROM app_activities"
            " INDEXED BY app_activities_end_date WHERE end_date >= ?1 AND start_date < ?2"
            " AND (end_date > ?1 OR start_date = end_date) GROUP BY application_id ORDER BY application_id",
            -1, &statement, nullptr)
        != SQLITE_OK)
        kit::fatal(sqlite3_errmsg(handle));
    std::size_t applications = 0;
    for (auto _ : state) {
        sqlite3_bind_double(statement, 1, from);
        sqlite3_bind_double(statement, 2, to);
        applications = 0;
        while (sqlite3_step(statement) == SQLITE_ROW)
            ++applications;
        sqlite3_reset(statement);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    state.counters["applications"] = static_cast<double>(applications);
}

}

BENCHMARK(reapplyAllRules)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(readActivitiesAsAReapplyDoes)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(false);
BENCHMARK(monthTotalsPerApplication)->Arg(0)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);
BENCHMARK(monthTotalsThroughEndDateIndex)->Arg(0)->Arg(5)->Arg(9)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

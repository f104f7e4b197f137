// Inserting app activities as the tracker's writer does: each batch is one mutation (one
// transaction). Reports records per second ("items_per_second") for 100,000 records at a few
// batch sizes. Run: bench_database (built with -DMOVIRA_BENCHMARKS=ON).

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "kit/foundation/Fatal.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRecords = 100'000;

// A fresh MOVIRA_HOME for one run, removed afterwards.
class ScratchHome {
public:
    ScratchHome()
    {
        std::string pattern = (fs::temp_directory_path() / "movira-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            kit::fatal("cannot create a temporary folder");
        m_root = pattern;
        ::setenv("MOVIRA_HOME", m_root.c_str(), 1);
    }
    ~ScratchHome()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }

private:
    fs::path m_root;
};

void insertAppActivitiesInBatches(benchmark::State& state)
{
    auto const batchSize = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ScratchHome home;
        auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
        if (!opened)
            kit::fatal(opened.error().message);
        auto db = opened->database;
        std::int64_t application = 0;
        auto prepared = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto stored = m.findOrInsertApplication({ .bundleIdentifier = "com.apple.Safari", .title = "Safari" });
            if (!stored)
                return stored.error();
            application = stored->id;
            return {};
        });
        if (!prepared)
            kit::fatal(prepared.error().message);
        AppActivity activity;
        activity.applicationID = application;
        activity.windowTitle = "Release notes – Safari";
        activity.url = "https://example.com/release-notes";
        activity.pathComponents = { "example.com", "release-notes" };
        state.ResumeTiming();

        double start = 1797843600.0;
        for (int written = 0; written < kRecords; written += batchSize) {
            auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
                for (int i = 0; i < batchSize && written + i < kRecords; ++i) {
                    activity.start = kit::Date(start);
                    activity.end = kit::Date(start + 5);
                    start += 5;
                    if (auto inserted = m.insertAppActivity(activity); !inserted)
                        return inserted.error();
                }
                return {};
            });
            if (!status)
                kit::fatal(status.error().message);
        }

        state.PauseTiming();
        db.reset();
        opened = kit::Error("closed");
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["batch_size"] = static_cast<double>(batchSize);
}

}

BENCHMARK(insertAppActivitiesInBatches)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

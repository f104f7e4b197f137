// Inserting app activities as the tracker's writer does: each batch is one mutation (one
// transaction). Reports records per second ("items_per_second") for 100,000 records at a few
// batch sizes, beside raw SQLite writing the same rows into the same schema with one prepared
// statement, so that the writer's own cost shows as a ratio. Run: bench_database (built with
// -DMOVIRA_BENCHMARKS=ON). For instruction counts per row:
//   valgrind --tool=callgrind --toggle-collect='*writeThroughMutator*'
//       --toggle-collect='*writeWithRawSQLite*' bench_database --benchmark_filter=/1000/
// (one command line) and compare the inclusive counts of the two functions.

#include <benchmark/benchmark.h>

#include <sqlite3.h>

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
constexpr double kFirstStart = 1797843600.0;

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

// A fresh database with one application; gives the application's id.
std::int64_t prepareDatabase(std::shared_ptr<PotentiallyMutableDatabase>& db)
{
    auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
    if (!opened)
        kit::fatal(opened.error().message);
    db = opened->database;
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
    return application;
}

AppActivity sampleActivity(std::int64_t application)
{
    AppActivity activity;
    activity.applicationID = application;
    activity.windowTitle = "Release notes – Safari";
    activity.url = "https://example.com/release-notes";
    activity.pathComponents = { "example.com", "release-notes" };
    return activity;
}

[[gnu::noinline]] void writeThroughMutator(PotentiallyMutableDatabase& db, std::int64_t application, int batchSize)
{
    auto activity = sampleActivity(application);
    double start = kFirstStart;
    for (int written = 0; written < kRecords; written += batchSize) {
        auto status = db.mutate([&](DatabaseMutator& m) -> kit::Status {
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
}

void check(sqlite3* handle, int rc, char const* what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        kit::fatal(std::string(what) + ": " + sqlite3_errmsg(handle));
}

// The same rows as the writer's, through one prepared statement kept for the whole run: what
// SQLite itself costs, with the path components already encoded.
[[gnu::noinline]] void writeWithRawSQLite(fs::path const& path, std::int64_t application, int batchSize)
{
    sqlite3* handle = nullptr;
    check(handle, sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr), "open");
    check(handle, sqlite3_exec(handle, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), "foreign keys");
    sqlite3_stmt* insert = nullptr;
    check(handle,
        sqlite3_prepare_v3(handle,
            "INSERT INTO app_activities (start_date, end_date, application_id, window_title, document_path,"
            " document_title, url, path_components, is_private, is_fullscreen, device_id, project_id)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
            -1, SQLITE_PREPARE_PERSISTENT, &insert, nullptr),
        "prepare");
    auto activity = sampleActivity(application);
    std::string const components = R"(["example.com","release-notes"])";
    double start = kFirstStart;
    for (int written = 0; written < kRecords; written += batchSize) {
        check(handle, sqlite3_exec(handle, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), "begin");
        for (int i = 0; i < batchSize && written + i < kRecords; ++i) {
            sqlite3_bind_double(insert, 1, start);
            sqlite3_bind_double(insert, 2, start + 5);
            start += 5;
            sqlite3_bind_int64(insert, 3, application);
            sqlite3_bind_text(insert, 4, activity.windowTitle->data(), static_cast<int>(activity.windowTitle->size()), SQLITE_STATIC);
            sqlite3_bind_null(insert, 5);
            sqlite3_bind_null(insert, 6);
            sqlite3_bind_text(insert, 7, activity.url->data(), static_cast<int>(activity.url->size()), SQLITE_STATIC);
            sqlite3_bind_text(insert, 8, components.data(), static_cast<int>(components.size()), SQLITE_STATIC);
            sqlite3_bind_int64(insert, 9, 0);
            sqlite3_bind_int64(insert, 10, 0);
            sqlite3_bind_null(insert, 11);
            sqlite3_bind_null(insert, 12);
            check(handle, sqlite3_step(insert), "insert");
            sqlite3_reset(insert);
        }
        check(handle, sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr), "commit");
    }
    sqlite3_finalize(insert);
    sqlite3_close(handle);
}

void insertAppActivitiesInBatches(benchmark::State& state)
{
    auto const batchSize = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ScratchHome home;
        std::shared_ptr<PotentiallyMutableDatabase> db;
        auto application = prepareDatabase(db);
        state.ResumeTiming();
        writeThroughMutator(*db, application, batchSize);
        state.PauseTiming();
        db.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["batch_size"] = static_cast<double>(batchSize);
}

void insertWithRawSQLiteInBatches(benchmark::State& state)
{
    auto const batchSize = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        ScratchHome home;
        std::shared_ptr<PotentiallyMutableDatabase> db;
        auto application = prepareDatabase(db);
        auto path = db->path();
        db.reset();
        state.ResumeTiming();
        writeWithRawSQLite(path, application, batchSize);
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
    state.counters["batch_size"] = static_cast<double>(batchSize);
}

}

BENCHMARK(insertAppActivitiesInBatches)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(insertWithRawSQLiteInBatches)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();

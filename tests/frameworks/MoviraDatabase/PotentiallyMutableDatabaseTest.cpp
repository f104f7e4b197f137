#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/DatabaseSchema.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/ManualClock.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;
using Failure = PotentiallyMutableDatabase::OpenFailure;
using Recovery = PotentiallyMutableDatabase::Recovery;

namespace {

AppActivity activityOf(std::int64_t applicationID, double start = 1797843600.0, double length = 60)
{
    AppActivity activity;
    activity.start = kit::Date(start);
    activity.end = kit::Date(start + length);
    activity.applicationID = applicationID;
    activity.windowTitle = "Inbox";
    return activity;
}

TaskActivity entryOf(double start = 1797843600.0, double length = 600)
{
    TaskActivity entry;
    entry.start = kit::Date(start);
    entry.end = kit::Date(start + length);
    entry.title = "Planning";
    return entry;
}

std::string pragmaText(PotentiallyMutableDatabase& db, std::string const& pragma)
{
    std::string value;
    auto status = db.read([&](SQLiteConnection& connection) -> kit::Status {
        auto text = connection.queryText(pragma);
        if (!text)
            return text.error();
        value = text->value_or("");
        return {};
    });
    EXPECT_TRUE(status.ok());
    return value;
}

}

class PotentiallyMutableDatabaseTest : public DatabaseTest { };

TEST_F(PotentiallyMutableDatabaseTest, FreshDatabaseLivesInTheDataFolderInWALModeWithTheCurrentSchema)
{
    EXPECT_EQ(db->path(), kit::Paths::dataFolder() / "Movira.sqlite");
    EXPECT_TRUE(fs::exists(db->path()));
    EXPECT_EQ(pragmaText(*db, "PRAGMA journal_mode"), "wal");
    EXPECT_EQ(pragmaText(*db, "PRAGMA application_id"), std::to_string(DatabaseSchema::kApplicationID));
    auto version = db->schemaVersion();
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(*version, DatabaseSchema::currentVersion());
}

TEST_F(PotentiallyMutableDatabaseTest, ForeignKeysAreEnforced)
{
    auto status = db->mutate([](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertAppActivity(activityOf(/* no such application */ 42));
        return inserted ? kit::Status() : inserted.error();
    });
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("FOREIGN KEY"), std::string::npos) << status.error().message;
}

TEST_F(PotentiallyMutableDatabaseTest, AppliedMutationKeepsEveryStepAndPresentsNothing)
{
    auto application = makeApplication();
    bool applied = db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& m) -> kit::Status {
        if (auto first = m.insertAppActivity(activityOf(application)); !first)
            return first.error();
        if (auto second = m.insertTaskActivity(entryOf()); !second)
            return second.error();
        return {};
    });
    EXPECT_TRUE(applied);
    EXPECT_EQ(count("app_activities"), 1);
    EXPECT_EQ(count("time_entries"), 1);
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

TEST_F(PotentiallyMutableDatabaseTest, FailingSecondStepUndoesTheFirstAndPresentsTheErrorWithTheCallersPosition)
{
    auto application = makeApplication();
    struct Case {
        char const* name;
        std::function<kit::Status(DatabaseMutator&)> secondStep;
        char const* expectedMessage;
    };
    std::vector<Case> cases {
        { "constraint of the database (unknown project)",
            [](DatabaseMutator& m) -> kit::Status {
                auto entry = entryOf();
                entry.projectID = 999;
                auto inserted = m.insertTaskActivity(entry);
                return inserted ? kit::Status() : inserted.error();
            },
            "FOREIGN KEY" },
        { "input refused before SQL (ends before it starts)",
            [](DatabaseMutator& m) -> kit::Status {
                auto inserted = m.insertTaskActivity(entryOf(1797843600.0, -5));
                return inserted ? kit::Status() : inserted.error();
            },
            "must end at or after its start" },
        { "the body's own error", [](DatabaseMutator&) -> kit::Status { return kit::Error("The user may not do this."); },
            "may not do this" },
        { "a failed step whose error the body drops",
            [](DatabaseMutator& m) -> kit::Status {
                auto entry = entryOf();
                entry.projectID = 999;
                (void)m.insertTaskActivity(entry);
                return {};
            },
            "FOREIGN KEY" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ErrorLogger::sharedInstance().resetForTesting();
        int const line = __LINE__ + 1;
        bool applied = db->mutateOrPresentError("Caller.cpp", line, [&](DatabaseMutator& m) -> kit::Status {
            if (auto first = m.insertAppActivity(activityOf(application)); !first)
                return first.error();
            return c.secondStep(m);
        });
        EXPECT_FALSE(applied);
        EXPECT_EQ(count("app_activities"), 0);
        EXPECT_EQ(count("time_entries"), 0);
        auto presented = ErrorLogger::sharedInstance().presentedErrors();
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_EQ(presented[0].error.file, "Caller.cpp");
        EXPECT_EQ(presented[0].error.line, line);
        EXPECT_NE(presented[0].error.error.message.find(c.expectedMessage), std::string::npos)
            << presented[0].error.error.message;
    }
    // The database is still usable after all those rollbacks.
    EXPECT_TRUE(db->mutate([&](DatabaseMutator& m) -> kit::Status {
                      auto inserted = m.insertAppActivity(activityOf(application));
                      return inserted ? kit::Status() : inserted.error();
                  }).ok());
    EXPECT_EQ(count("app_activities"), 1);
}

TEST_F(PotentiallyMutableDatabaseTest, ReadersDoNotSeeAMutationBeforeItIsCommitted)
{
    auto application = makeApplication();
    std::int64_t seenInside = -1;
    std::int64_t seenByMutator = -1;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        if (auto first = m.insertAppActivity(activityOf(application)); !first)
            return first.error();
        seenInside = count("app_activities");
        auto own = AppActivity::fetchInRange(m, kit::Date::distantPast(), kit::Date::distantFuture());
        if (!own)
            return own.error();
        seenByMutator = static_cast<std::int64_t>(own->size());
        return {};
    });
    EXPECT_EQ(seenInside, 0);
    EXPECT_EQ(seenByMutator, 1);
    EXPECT_EQ(count("app_activities"), 1);
}

TEST_F(PotentiallyMutableDatabaseTest, ConcurrentReadersOnlySeeWholeMutations)
{
    auto application = makeApplication();
    constexpr int kMutations = 200;
    std::atomic<bool> writing { true };
    std::atomic<int> torn { 0 };
    std::atomic<int> reads { 0 };
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (writing || reads < 10) {
                auto status = db->read([&](SQLiteConnection& connection) -> kit::Status {
                    auto activities = connection.queryInteger("SELECT count(*) FROM app_activities");
                    if (!activities)
                        return activities.error();
                    auto entries = connection.queryInteger("SELECT count(*) FROM time_entries");
                    if (!entries)
                        return entries.error();
                    if (activities->value_or(0) != entries->value_or(0))
                        ++torn;
                    return {};
                });
                EXPECT_TRUE(status.ok());
                ++reads;
            }
        });
    }
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < kMutations / 2; ++i) {
                EXPECT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& m) -> kit::Status {
                    if (auto a = m.insertAppActivity(activityOf(application, 1797843600.0 + i)); !a)
                        return a.error();
                    auto e = m.insertTaskActivity(entryOf(1797843600.0 + i));
                    return e ? kit::Status() : e.error();
                }));
            }
        });
    }
    for (auto& writer : writers)
        writer.join();
    writing = false;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(count("app_activities"), kMutations);
    EXPECT_EQ(count("time_entries"), kMutations);
}

TEST_F(PotentiallyMutableDatabaseTest, AsynchronousMutationRunsOnTheQueueAndCompletesOnTheMainQueue)
{
    kit::testing::ManualClock clock;
    auto application = makeApplication();
    std::vector<bool> completions;
    db->mutateAsynchronouslyOrPresentError(__FILE__, __LINE__,
        [&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertAppActivity(activityOf(application));
            return inserted ? kit::Status() : inserted.error();
        },
        [&](bool applied) { completions.push_back(applied); });
    EXPECT_EQ(count("app_activities"), 0);
    EXPECT_TRUE(completions.empty());

    clock.runUntilIdle();
    EXPECT_EQ(count("app_activities"), 1);
    EXPECT_EQ(completions, std::vector<bool> { true });
}

TEST_F(PotentiallyMutableDatabaseTest, FailedAsynchronousMutationIsRolledBackAndPresentedBeforeItsCompletion)
{
    kit::testing::ManualClock clock;
    auto application = makeApplication();
    std::size_t presentedAtCompletion = 0;
    std::optional<bool> completion;
    db->mutateAsynchronouslyOrPresentError("Popover.cpp", 77,
        [&](DatabaseMutator& m) -> kit::Status {
            if (auto first = m.insertAppActivity(activityOf(application)); !first)
                return first.error();
            auto second = m.insertTaskActivity(entryOf(1797843600.0, -1));
            return second ? kit::Status() : second.error();
        },
        [&](bool applied) {
            completion = applied;
            presentedAtCompletion = ErrorLogger::sharedInstance().presentedErrors().size();
        });
    clock.runUntilIdle();
    EXPECT_EQ(completion, false);
    EXPECT_EQ(presentedAtCompletion, 1u);
    EXPECT_EQ(count("app_activities"), 0);
    auto presented = ErrorLogger::sharedInstance().presentedErrors();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].error.file, "Popover.cpp");
    EXPECT_EQ(presented[0].error.line, 77);
}

TEST_F(PotentiallyMutableDatabaseTest, AQueuedMutationIsAppliedEvenWhenTheCallerLetsGoOfTheDatabase)
{
    // On the real queue thread: the last owner of the database is then the queued block.
    auto application = makeApplication();
    auto path = db->path();
    std::weak_ptr<PotentiallyMutableDatabase> weak = db;
    db->mutateAsynchronouslyOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertAppActivity(activityOf(application));
        return inserted ? kit::Status() : inserted.error();
    });
    db.reset();
    while (!weak.expired())
        kit::RunLoop::main().runDueWork();

    auto reopened = PotentiallyMutableDatabase::open(path);
    ASSERT_TRUE(reopened.ok()) << reopened.error().message;
    auto activities = AppActivity::fetchInRange(**reopened, kit::Date::distantPast(), kit::Date::distantFuture());
    ASSERT_TRUE(activities.ok());
    EXPECT_EQ(activities->size(), 1u);
}

TEST_F(PotentiallyMutableDatabaseTest, TwoOpenDatabasesOnOneFileSeeEachOthersChanges)
{
    // The tracker and the main program each open the same file.
    auto other = PotentiallyMutableDatabase::open(db->path());
    ASSERT_TRUE(other.ok()) << other.error().message;
    auto application = makeApplication();
    EXPECT_TRUE((*other)->mutate([&](DatabaseMutator& m) -> kit::Status {
                           auto inserted = m.insertAppActivity(activityOf(application));
                           return inserted ? kit::Status() : inserted.error();
                       }).ok());
    EXPECT_EQ(count("app_activities"), 1);
}

TEST_F(PotentiallyMutableDatabaseTest, DataSurvivesClosingAndOpeningAgain)
{
    auto application = makeApplication();
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertAppActivity(activityOf(application));
        return inserted ? kit::Status() : inserted.error();
    });
    auto path = db->path();
    db.reset();
    auto reopened = PotentiallyMutableDatabase::open(path);
    ASSERT_TRUE(reopened.ok()) << reopened.error().message;
    auto activities = AppActivity::fetchInRange(**reopened, kit::Date::distantPast(), kit::Date::distantFuture());
    ASSERT_TRUE(activities.ok());
    EXPECT_EQ(activities->size(), 1u);
}

// Files that must be refused, and never changed.
class RefusedDatabaseFileTest : public ::testing::Test {
protected:
    fs::path dataFolder()
    {
        auto folder = kit::Paths::ensureExists(kit::Paths::Folder::Data);
        KIT_ASSERT(folder.ok(), "data folder");
        return *folder;
    }
    fs::path databasePath() { return dataFolder() / PotentiallyMutableDatabase::kFileName; }

    // A database of ours, closed, then damaged in the middle of its table pages.
    void writeDamagedDatabase()
    {
        {
            auto opened = PotentiallyMutableDatabase::open(databasePath());
            ASSERT_TRUE(opened.ok());
            ASSERT_TRUE((*opened)->mutate([](DatabaseMutator& m) -> kit::Status {
                                     for (int i = 0; i < 200; ++i) {
                                         NewProject project { .title = "Project " + std::to_string(i) };
                                         if (auto inserted = m.insertProject(project); !inserted)
                                             return inserted.error();
                                     }
                                     return {};
                                 }).ok());
        }
        auto bytes = readBytes(databasePath());
        ASSERT_GT(bytes.size(), 4096u * 4);
        for (std::size_t i = 4096 * 2; i < 4096 * 3; ++i)
            bytes[i] = static_cast<char>(0xA5);
        writeBytes(databasePath(), bytes);
    }

    TemporaryHome home;
};

TEST_F(RefusedDatabaseFileTest, RefusedFilesGetAClearErrorAndStayUntouched)
{
    struct Case {
        char const* name;
        std::function<void(fs::path const&)> make;
        Failure failure;
        char const* message;
    };
    std::vector<Case> cases {
        { "a text file", [](fs::path const& path) { writeBytes(path, std::string(5000, 'x') + "\nnot a database\n"); },
            Failure::NotADatabase, "is not a Movira database" },
        { "a short file", [](fs::path const& path) { writeBytes(path, "SQLite"); }, Failure::NotADatabase,
            "is not a Movira database" },
        { "an SQLite file of another program",
            [](fs::path const& path) { makeDatabaseFromSQL(path, "CREATE TABLE notes (body TEXT); INSERT INTO notes VALUES ('mine');"); },
            Failure::ForeignDatabase, "another program" },
        { "a file of a newer schema",
            [](fs::path const& path) {
                makeDatabaseFromSQL(path, readBytes(fixturePath("version1.sql")) + "PRAGMA user_version = 99;");
            },
            Failure::NewerSchema, "newer version" },
        { "a damaged file", [this](fs::path const&) { writeDamagedDatabase(); }, Failure::Damaged, "damaged" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataFolder());
        auto path = databasePath();
        c.make(path);
        auto before = folderContents(dataFolder());

        auto opened = PotentiallyMutableDatabase::open(path);
        ASSERT_FALSE(opened.ok());
        EXPECT_EQ(PotentiallyMutableDatabase::openFailure(opened.error()), c.failure);
        EXPECT_NE(opened.error().message.find(c.message), std::string::npos) << opened.error().message;

        auto viaDefault = PotentiallyMutableDatabase::openDefault(Recovery::None);
        ASSERT_FALSE(viaDefault.ok());
        EXPECT_EQ(PotentiallyMutableDatabase::openFailure(viaDefault.error()), c.failure);

        EXPECT_EQ(folderContents(dataFolder()), before);
    }
}

TEST_F(RefusedDatabaseFileTest, ADamagedFileIsSetAsideWhole_AndAFreshDatabaseTakesItsPlace)
{
    writeDamagedDatabase();
    auto original = readBytes(databasePath());

    auto opened = PotentiallyMutableDatabase::openDefault(Recovery::SetAsideDamagedFile);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    ASSERT_TRUE(opened->setAsideFile.has_value());
    EXPECT_EQ(opened->setAsideFile->parent_path(), dataFolder());
    EXPECT_NE(opened->setAsideFile->filename().string().find("Movira.sqlite.damaged-"), std::string::npos);
    EXPECT_EQ(readBytes(*opened->setAsideFile), original);
    EXPECT_EQ(opened->database->path(), databasePath());
    auto version = opened->database->schemaVersion();
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(*version, DatabaseSchema::currentVersion());
}

TEST_F(RefusedDatabaseFileTest, NewerAndForeignFilesAreNeverSetAside)
{
    struct Case {
        char const* name;
        std::string sql;
    };
    std::vector<Case> cases {
        { "newer", readBytes(fixturePath("version1.sql")) + "PRAGMA user_version = 2000;" },
        { "foreign", "CREATE TABLE notes (body TEXT);" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dataFolder());
        makeDatabaseFromSQL(databasePath(), c.sql);
        auto before = folderContents(dataFolder());
        auto opened = PotentiallyMutableDatabase::openDefault(Recovery::SetAsideDamagedFile);
        EXPECT_FALSE(opened.ok());
        EXPECT_EQ(folderContents(dataFolder()), before);
    }
}

TEST_F(RefusedDatabaseFileTest, AnEmptyFileBecomesAFreshDatabase)
{
    // Nothing to lose: a first start that stopped before it wrote anything.
    writeBytes(databasePath(), "");
    auto opened = PotentiallyMutableDatabase::open(databasePath());
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    auto version = (*opened)->schemaVersion();
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(*version, DatabaseSchema::currentVersion());
}

TEST_F(RefusedDatabaseFileTest, AReadOnlyDataFolderIsReportedAsNotWritable)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser may write into any folder";
    auto folder = dataFolder();
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
    auto opened = PotentiallyMutableDatabase::open(databasePath());
    fs::permissions(folder, fs::perms::owner_all);
    ASSERT_FALSE(opened.ok());
    EXPECT_EQ(PotentiallyMutableDatabase::openFailure(opened.error()), Failure::Unreadable);
    EXPECT_NE(opened.error().message.find("cannot be written: “" + folder.string() + "” does not allow writing"), std::string::npos)
        << opened.error().message;
    EXPECT_FALSE(fs::exists(databasePath()));
}

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"

#include <gtest/gtest.h>

#include <future>

#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

// About 1,500 pages of the log: one such mutation is over the checkpoint threshold.
constexpr int kBigMutationRows = 12000;

class LogCheckpointTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        application = makeApplication();
        // The file starts with the schema and the application: a fresh database has them in
        // the log only.
        auto other = sqltest::OtherConnection::open(db->path());
        ASSERT_TRUE(other.ok()) << other.error().message;
        ASSERT_TRUE(other->execute("PRAGMA wal_checkpoint").ok());
        ASSERT_EQ(rowsInTheFile(), 0);
    }

    void writeRows(PotentiallyMutableDatabase& database, int rows)
    {
        auto status = database.mutate([&](DatabaseMutator& m) {
            return sqltest::execute(m,
                "WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?2)"
                " INSERT INTO app_activities (start_date, end_date, application_id, window_title)"
                " SELECT i, i + 1, ?1, hex(randomblob(150)) FROM n",
                { application, rows });
        });
        ASSERT_TRUE(status.ok()) << status.error().message;
    }

    // The activities in the database file itself, without what only the log holds yet.
    std::int64_t rowsInTheFile()
    {
        auto file = SQLiteConnection::open(db->path(), SQLiteConnection::Mode::ReadOnlyImmutable);
        EXPECT_TRUE(file.ok()) << file.error().message;
        if (!file)
            return -1;
        auto counted = (*file)->queryInteger("SELECT count(*) FROM app_activities");
        EXPECT_TRUE(counted.ok()) << counted.error().message;
        return counted ? counted->value_or(-1) : -1;
    }

    static void waitForCheckpoints(PotentiallyMutableDatabase const& database) { database.checkpointQueue()->sync([] { }); }

    // Holds the checkpoint queue until released, so that the test decides when checkpoints run.
    struct Gate {
        std::promise<void> opened;
        std::shared_future<void> open = opened.get_future().share();
        explicit Gate(PotentiallyMutableDatabase const& database)
        {
            database.checkpointQueue()->async([open = open] { open.wait(); });
        }
        void release() { opened.set_value(); }
    };

    std::int64_t application = 0;
};

}

TEST_F(LogCheckpointTest, ABigMutationReturnsBeforeTheLogIsCopiedAndTheCheckpointThenCopiesAllOfIt)
{
    Gate gate(*db);
    writeRows(*db, kBigMutationRows);
    // The commit put the rows in the log only.
    EXPECT_EQ(rowsInTheFile(), 0);
    EXPECT_EQ(count("app_activities"), kBigMutationRows);

    gate.release();
    waitForCheckpoints(*db);
    EXPECT_EQ(db->checkpointsRun(), 1u);
    EXPECT_EQ(rowsInTheFile(), kBigMutationRows);
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

TEST_F(LogCheckpointTest, CommitsWhileACheckpointWaitsQueueNoOtherAndSmallLogsNone)
{
    auto before = db->checkpointsRun();
    {
        Gate gate(*db);
        for (int i = 0; i < 4; ++i)
            writeRows(*db, kBigMutationRows);
        for (int i = 0; i < 50; ++i)
            writeRows(*db, 1);
        gate.release();
        waitForCheckpoints(*db);
    }
    EXPECT_EQ(db->checkpointsRun(), before + 1);
    EXPECT_EQ(rowsInTheFile(), 4 * kBigMutationRows + 50);

    // Once it has run, the next commit over the threshold queues the next one.
    {
        Gate gate(*db);
        writeRows(*db, kBigMutationRows);
        gate.release();
        waitForCheckpoints(*db);
    }
    EXPECT_EQ(db->checkpointsRun(), before + 2);
    EXPECT_EQ(rowsInTheFile(), 5 * kBigMutationRows + 50);

    // The log starts again from its beginning: the tracker's small commits stay below the
    // threshold, and checkpoint no more often than SQLite's own checkpoint would.
    for (int i = 0; i < 50; ++i)
        writeRows(*db, 1);
    waitForCheckpoints(*db);
    EXPECT_EQ(db->checkpointsRun(), before + 2);
}

TEST_F(LogCheckpointTest, ALogThatAReaderStillNeedsIsCopiedOnALaterCommitAndNoMutationFails)
{
    auto reader = sqltest::OtherConnection::open(db->path());
    ASSERT_TRUE(reader.ok()) << reader.error().message;
    ASSERT_TRUE(reader->execute("BEGIN").ok());
    ASSERT_TRUE(reader->queryInteger("SELECT count(*) FROM app_activities").ok());

    writeRows(*db, kBigMutationRows);
    waitForCheckpoints(*db);
    EXPECT_EQ(db->checkpointsRun(), 1u);
    // The reader's state is older than the mutation: none of the mutation's pages could be copied.
    EXPECT_EQ(rowsInTheFile(), 0);

    ASSERT_TRUE(reader->execute("COMMIT").ok());
    writeRows(*db, 1);
    waitForCheckpoints(*db);
    EXPECT_EQ(db->checkpointsRun(), 2u);
    EXPECT_EQ(rowsInTheFile(), kBigMutationRows + 1);
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

TEST_F(LogCheckpointTest, ADatabaseDestroyedRightAfterABigMutationLeavesEveryRowInTheFileAndNoLog)
{
    auto path = db->path();
    writeRows(*db, kBigMutationRows);
    writeRows(*db, kBigMutationRows);
    db.reset();

    fs::path log = path;
    log += "-wal";
    EXPECT_FALSE(fs::exists(log));
    auto file = SQLiteConnection::open(path, SQLiteConnection::Mode::ReadOnlyImmutable);
    ASSERT_TRUE(file.ok()) << file.error().message;
    EXPECT_EQ((*file)->queryInteger("SELECT count(*) FROM app_activities")->value_or(-1), 2 * kBigMutationRows);
}

TEST_F(LogCheckpointTest, TwoProgramsWritingTheSameFileEachSeeEveryRowOfTheOther)
{
    // The tracker's database, on the same file.
    auto tracker = PotentiallyMutableDatabase::open(db->path());
    ASSERT_TRUE(tracker.ok()) << tracker.error().message;
    for (int round = 0; round < 3; ++round) {
        writeRows(**tracker, kBigMutationRows);
        for (int i = 0; i < 20; ++i)
            writeRows(**tracker, 1);
        writeRows(*db, kBigMutationRows);
    }
    std::int64_t const total = 3 * (2 * kBigMutationRows + 20);
    EXPECT_EQ(count("app_activities"), total);
    auto seenByTracker = (*tracker)->read([&](SQLiteConnection& connection) -> kit::Status {
        auto counted = connection.queryInteger("SELECT count(*) FROM app_activities");
        if (!counted)
            return counted.error();
        EXPECT_EQ(counted->value_or(-1), total);
        return {};
    });
    EXPECT_TRUE(seenByTracker.ok()) << seenByTracker.error().message;

    waitForCheckpoints(**tracker);
    waitForCheckpoints(*db);
    EXPECT_GT(db->checkpointsRun() + (*tracker)->checkpointsRun(), 0u);
    tracker->reset();
    EXPECT_EQ(count("app_activities"), total);
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

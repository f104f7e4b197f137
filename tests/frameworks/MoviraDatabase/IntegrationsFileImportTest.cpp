#include "frameworks/MoviraDatabase/IntegrationsFileImport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "frameworks/MoviraDatabase/DatabaseSchema.h"
#include "frameworks/MoviraDatabase/Integration.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/Log.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

constexpr auto kTwoIntegrations = R"({"formatVersion": 1, "nextIdentifier": 7, "integrations": [
    {"identifier": 2, "descriptorIdentifier": "com.apple.CallHistory", "displayTitle": "Calls", "version": 1,
     "isSample": false, "lastUpdateDate": 1797843600.0, "lastUpdateOutcome": "unavailable"},
    {"identifier": 5, "descriptorIdentifier": "com.example.Later", "displayTitle": "Later", "version": 3, "isSample": true}]})";

// A database file of an earlier build (schema version 1) in the data folder, with the
// integrations file of that build beside it.
class IntegrationsFileImportTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(kit::Paths::ensureExists(kit::Paths::Folder::Data).ok());
        path = PotentiallyMutableDatabase::defaultPath();
        file = IntegrationsFileImport::filePath(path);
        imported = fs::path(file).concat(IntegrationsFileImport::kImportedSuffix);
        makeDatabaseFromSQL(path, readBytes(fixturePath("version1.sql")));
    }

    // Opens the database, giving what it logged.
    std::string open()
    {
        testing::internal::CaptureStderr();
        auto opened = PotentiallyMutableDatabase::open(path);
        auto log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(opened.ok()) << opened.error().message;
        if (opened.ok())
            db = *opened;
        return log;
    }

    std::vector<Integration> stored()
    {
        auto integrations = Integration::fetchAll(*db, Integration::Deleted::include);
        EXPECT_TRUE(integrations.ok());
        return integrations.ok() ? *integrations : std::vector<Integration> {};
    }

    TemporaryHome home;
    fs::path path, file, imported;
    std::shared_ptr<PotentiallyMutableDatabase> db;
};

TEST_F(IntegrationsFileImportTest, AnExistingFileIsTakenInOnceAndRenamedAside)
{
    writeBytes(file, kTwoIntegrations);
    auto log = open();
    EXPECT_TRUE(log.empty()) << log;

    auto integrations = stored();
    ASSERT_EQ(integrations.size(), 2u);
    EXPECT_EQ(integrations[0].identifier.rawValue, 2);
    EXPECT_EQ(integrations[0].descriptorIdentifier, "com.apple.CallHistory");
    EXPECT_EQ(integrations[0].name, "Calls");
    EXPECT_EQ(integrations[0].uniquenessKey, "com.apple.CallHistory");
    EXPECT_EQ(integrations[0].lastUpdateDate, kit::Date(1797843600.0));
    EXPECT_EQ(integrations[0].lastUpdateOutcome, "unavailable");
    EXPECT_EQ(integrations[1].identifier.rawValue, 5);
    EXPECT_EQ(integrations[1].version, 3);
    EXPECT_TRUE(integrations[1].isSample);
    EXPECT_EQ(integrations[1].uniquenessKey, "com.example.Later") << "a kind this version does not know keys itself";

    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(readBytes(imported), kTwoIntegrations);

    // A later file (an earlier build still running) is not taken in again: the upgrade is done.
    writeBytes(file, kTwoIntegrations);
    db.reset();
    open();
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(fs::exists(file));

    // Identifiers the file had handed out are not given out again.
    auto status = db->mutate([](DatabaseMutator& m) -> kit::Status {
        auto added = Integration::insert(m, { .descriptorIdentifier = "com.apple.Reminders", .name = "New" });
        if (!added)
            return added.error();
        EXPECT_EQ(added->identifier.rawValue, 7);
        return {};
    });
    EXPECT_TRUE(status.ok()) << status.error().message;
}

TEST_F(IntegrationsFileImportTest, AFileThatCannotBeTakenInIsLeftInPlaceAndReportedOnce)
{
    struct Case {
        char const* name;
        std::string text;
        char const* reason;
    };
    std::string const full = kTwoIntegrations;
    Case const cases[] = {
        { "half written", full.substr(0, full.size() / 2), "damaged or incomplete" },
        { "empty", "", "damaged or incomplete" },
        { "a newer format", R"({"formatVersion": 2, "integrations": []})", "format this version does not read" },
        { "a record without a kind", R"({"formatVersion": 1, "integrations": [{"identifier": 1}]})", "lacks its identifier or kind" },
        { "two records with one identifier",
            R"({"formatVersion": 1, "integrations": [{"identifier": 1, "descriptorIdentifier": "com.apple.Reminders"},
               {"identifier": 1, "descriptorIdentifier": "com.apple.CallHistory"}]})",
            "two integrations have the identifier 1" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        db.reset();
        fs::remove(path);
        makeDatabaseFromSQL(path, readBytes(fixturePath("version1.sql")));
        writeBytes(file, c.text);

        auto log = open();
        ASSERT_TRUE(db);
        EXPECT_EQ(*db->schemaVersion(), DatabaseSchema::currentVersion());
        EXPECT_TRUE(stored().empty());
        EXPECT_EQ(readBytes(file), c.text);
        EXPECT_FALSE(fs::exists(imported));
        EXPECT_NE(log.find("The integrations of " + file.string() + " were not taken into the database"), std::string::npos) << log;
        EXPECT_NE(log.find(c.reason), std::string::npos) << log;

        db.reset();
        EXPECT_TRUE(open().empty()) << "reported once";
    }
}

TEST_F(IntegrationsFileImportTest, AFileThatCannotBeOpenedIsLeftInPlace)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    writeBytes(file, kTwoIntegrations);
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    auto log = open();
    ::chmod(file.c_str(), 0600);
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(readBytes(file), kTwoIntegrations);
    EXPECT_NE(log.find("it cannot be read"), std::string::npos) << log;
}

TEST_F(IntegrationsFileImportTest, TheFileIsRenamedOnlyOnceTheUpgradeHasCommitted)
{
    writeBytes(file, kTwoIntegrations);
    auto connection = SQLiteConnection::open(path, SQLiteConnection::Mode::ReadWrite);
    ASSERT_TRUE(connection.ok());
    auto& writer = **connection;
    ASSERT_TRUE(writer.execute("BEGIN IMMEDIATE").ok());
    {
        DatabaseSchema::AfterCommit afterCommit;
        ASSERT_TRUE(DatabaseSchema::migrate(writer, afterCommit).ok());
        EXPECT_EQ(afterCommit.size(), 1u);
        EXPECT_TRUE(fs::exists(file)) << "not while the transaction is open";
        ASSERT_TRUE(writer.execute("ROLLBACK").ok());
    }
    EXPECT_TRUE(fs::exists(file)) << "a rolled-back upgrade leaves the file to the next one";
    EXPECT_EQ(*writer.queryInteger("PRAGMA user_version"), 1);
    connection->reset();

    open();
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(IntegrationsFileImportTest, AFreshDatabaseTakesInAFileLeftBesideIt)
{
    fs::remove(path);
    writeBytes(file, kTwoIntegrations);
    open();
    EXPECT_EQ(stored().size(), 2u);
    EXPECT_TRUE(fs::exists(imported));
}

}

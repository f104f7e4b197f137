#include "frameworks/MoviraUI/DatabaseWrapper.h"

#include <gtest/gtest.h>

#include <thread>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraUI/BackupPackage.h"
#include "kit/foundation/Paths.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class DatabaseWrapperSharedTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    TemporaryHome home;
};

TEST_F(DatabaseWrapperSharedTest, TheFirstAccessOpensTheDatabaseInTheDataFolderAndQuittingDropsIt)
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(wrapper->db()->path(), PotentiallyMutableDatabase::defaultPath());
    EXPECT_TRUE(wrapper->activityWriter());
    EXPECT_TRUE(wrapper->syncManager());
    EXPECT_EQ(DatabaseWrapper::sharedInstance(), wrapper);

    DatabaseWrapper::setSharedInstance(nullptr);
    EXPECT_FALSE(DatabaseWrapper::sharedInstance()) << "not opened again after the quit dropped it";
}

TEST_F(DatabaseWrapperSharedTest, ADatabaseThatCannotBeOpenedGivesNoWrapperAndIsLeftAlone)
{
    auto path = PotentiallyMutableDatabase::defaultPath();
    ASSERT_TRUE(kit::Paths::ensureExists(kit::Paths::Folder::Data).ok());
    {
        auto connection = sqltest::OtherConnection::open(path, sqltest::OtherConnection::Create::Yes);
        ASSERT_TRUE(connection.ok());
        // Written by a newer version of the program.
        ASSERT_TRUE(connection->executeScript("PRAGMA application_id = 1297502785; PRAGMA user_version = 999;"
                                                 "CREATE TABLE future (x);")
                        .ok());
    }
    auto sizeBefore = fs::file_size(path);

    EXPECT_FALSE(DatabaseWrapper::sharedInstance());
    EXPECT_FALSE(DatabaseWrapper::sharedInstance());
    EXPECT_EQ(ErrorLogger::sharedInstance().presentedErrors().size(), 1u) << "told once";
    EXPECT_EQ(fs::file_size(path), sizeBefore);
}

using DatabaseWrapperTest = DatabaseTest;

TEST_F(DatabaseWrapperTest, AFlushRequestWritesWhatTheWriterHolds)
{
    writer->recordActivity(*makeActivity({}), at(0));
    clock.advance(1);
    writer->recordActivity(*makeActivity({}), at(1));
    kit::NotificationCenter::defaultCenter().post(DatabaseWrapper::kFlushRequestedNotification);
    clock.runUntilIdle();
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(activities()[0].end, at(1));

    clock.advance(1);
    writer->recordActivity(*makeActivity({}), at(2));
    std::thread other([] { kit::NotificationCenter::defaultCenter().post(DatabaseWrapper::kFlushRequestedNotification); });
    other.join();
    clock.runUntilIdle();
    EXPECT_EQ(activities()[0].end, at(2)) << "a request from another thread is served on the main thread";
}

TEST_F(DatabaseWrapperTest, AnAutomaticBackupIsAConsistentCopyInAPackage)
{
    for (int second = 0; second <= 3; ++second) {
        writer->recordActivity(*makeActivity({ .windowTitle = second < 2 ? "One" : "Two" }), at(second));
        clock.advance(1);
    }
    writer->flush();
    clock.runUntilIdle();

    auto package = wrapper->createAutomaticBackup();
    ASSERT_TRUE(package.ok()) << package.error().message;
    EXPECT_EQ(package->parent_path(), kit::Paths::backupsFolder());
    EXPECT_EQ(package->extension(), BackupPackage::kExtension);
    auto info = BackupPackage::readInfo(*package);
    ASSERT_TRUE(info.ok()) << info.error().message;
    EXPECT_TRUE(info->isAutomatic);
    EXPECT_EQ(info->createdAt, kit::Date::now());
    EXPECT_EQ(info->schemaVersion, *db->schemaVersion());

    std::vector<std::string> files;
    for (auto const& entry : fs::directory_iterator(*package))
        files.push_back(entry.path().filename().string());
    std::sort(files.begin(), files.end());
    EXPECT_EQ(files, (std::vector<std::string> { "Info.json", "Movira.sqlite" })) << "no journal files beside the copy";

    auto copyPath = BackupPackage::databasePath(*package);
    ASSERT_TRUE(copyPath.ok());
    auto copy = PotentiallyMutableDatabase::open(*copyPath);
    ASSERT_TRUE(copy.ok()) << copy.error().message;
    auto copied = AppActivity::fetchInRange(**copy, kit::Date::distantPast(), kit::Date::distantFuture());
    ASSERT_TRUE(copied.ok());
    EXPECT_EQ(*copied, activities());
    EXPECT_EQ(copied->size(), 2u);
}

TEST_F(DatabaseWrapperTest, OnlyTheNewestAutomaticBackupsAreKeptAndTheUsersOwnAreLeftAlone)
{
    auto folder = kit::Paths::backupsFolder();
    ASSERT_TRUE(kit::Paths::ensureExists(kit::Paths::Folder::Backups).ok());
    fs::create_directory(folder / "My own copy.movirasbackup");
    fs::create_directory(folder / "Automatic Backup 2020-01-01 00-00-00.movirasbackup.partial");
    std::vector<fs::path> made;
    for (std::size_t i = 0; i < DatabaseWrapper::kAutomaticBackupsToKeep + 2; ++i) {
        auto package = wrapper->createAutomaticBackup();
        ASSERT_TRUE(package.ok()) << package.error().message;
        made.push_back(*package);
        clock.advance(60);
    }

    std::vector<fs::path> left;
    for (auto const& entry : fs::directory_iterator(folder))
        left.push_back(entry.path());
    std::sort(left.begin(), left.end());
    std::vector<fs::path> expected(made.begin() + 2, made.end());
    expected.push_back(folder / "My own copy.movirasbackup");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(left, expected);
}

TEST_F(DatabaseWrapperTest, AllSampleDataEndsWithTheIntegrationsSource)
{
    std::vector<std::string> ran;
    DatabaseWrapper::setIntegrationsSampleDataSourceMaker([&](IntegrationsSampleDataSourceConfig const& config) {
        EXPECT_TRUE(config.includeSampleIntegrations);
        return SampleDataSource {
            .identifier = "integrations",
            .isNeeded = [&](DatabaseMutator&) -> kit::Result<bool> {
                ran.push_back("integrations");
                return true;
            },
            .generate = [](DatabaseMutator&, SampleDataContext& context) -> kit::Status {
                EXPECT_FALSE(context.projectIDsByTitle.empty()) << "runs after the sample projects";
                return {};
            },
        };
    });
    wrapper->generateAllSampleDataIfNeeded();
    DatabaseWrapper::setIntegrationsSampleDataSourceMaker(nullptr);
    EXPECT_EQ(ran, (std::vector<std::string> { "integrations" }));
    auto projects = Project::fetchAll(*db);
    ASSERT_TRUE(projects.ok());
    EXPECT_FALSE(projects->empty());
}

TEST_F(DatabaseWrapperTest, AnErrorOfTheSampleDataIsDropped)
{
    DatabaseWrapper::setIntegrationsSampleDataSourceMaker([](IntegrationsSampleDataSourceConfig const&) {
        return SampleDataSource {
            .identifier = "integrations",
            .isNeeded = [](DatabaseMutator&) -> kit::Result<bool> { return kit::Error("integrations unavailable"); },
            .generate = {},
        };
    });
    wrapper->generateAllSampleDataIfNeeded();
    DatabaseWrapper::setIntegrationsSampleDataSourceMaker(nullptr);
    auto projects = Project::fetchAll(*db);
    ASSERT_TRUE(projects.ok());
    EXPECT_TRUE(projects->empty()) << "the whole generation is one mutation";
    EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

}

namespace {

TEST_F(DatabaseWrapperTest, SampleDataIsInUseUntilTheFirstActivityOfTheUsersOwn)
{
    EXPECT_FALSE(DatabaseWrapper::usingSampleData()) << "an empty database holds no sample data";
    ASSERT_TRUE(wrapper->generateSampleDataIfNeeded(SampleDataGenerator::defaultSampleDataSources()).ok());
    EXPECT_TRUE(DatabaseWrapper::usingSampleData());

    // Deleting one's own time entry leaves the examples in use; recording an activity does not.
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto entry = m.insertTaskActivity({ .start = at(0), .end = at(60), .title = "Mine" });
        if (!entry)
            return entry.error();
        return m.deleteTaskActivities({ entry->id }, at(120));
    });
    ASSERT_TRUE(status.ok());
    EXPECT_TRUE(DatabaseWrapper::usingSampleData());

    auto examples = activities().size();
    for (double second : { 0.0, 5.0 }) {
        clock.advance(std::max(0.0, at(second).timeIntervalSince(kit::Date::now())));
        writer->recordActivity(*makeActivity({ .windowTitle = "My own work" }), at(second));
    }
    writer->flush();
    clock.runUntilIdle();
    ASSERT_EQ(activities().size(), examples + 1) << "the examples and the user's own";
    EXPECT_FALSE(DatabaseWrapper::usingSampleData());
}

TEST_F(DatabaseWrapperTest, ATimeEntryOfTheUsersOwnEndsTheSampleDataToo)
{
    ASSERT_TRUE(wrapper->generateSampleDataIfNeeded(SampleDataGenerator::defaultSampleDataSources()).ok());
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto entry = m.insertTaskActivity({ .start = at(0), .end = at(60), .title = "Mine" });
        return entry ? kit::Status() : kit::Status(entry.error());
    });
    ASSERT_TRUE(status.ok());
    EXPECT_FALSE(DatabaseWrapper::usingSampleData());
}

TEST(DatabaseWrapperWithoutDatabaseTest, NoSharedWrapperUsesNoSampleData)
{
    kit::testing::ManualClock clock;
    TemporaryHome home;
    DatabaseWrapper::setSharedInstance(nullptr);
    EXPECT_FALSE(DatabaseWrapper::usingSampleData());
}

}

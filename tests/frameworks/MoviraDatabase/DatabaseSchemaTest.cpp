#include "frameworks/MoviraDatabase/DatabaseSchema.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/FeatureLevel.h"
#include "frameworks/MoviraDatabase/ProjectTree.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/Paths.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

// Every table, index and trigger with its SQL, by name.
std::map<std::string, std::string> schemaOf(DatabaseReader const& db)
{
    std::map<std::string, std::string> schema;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT name, ifnull(sql, '') FROM sqlite_schema", {},
            [&](SQLiteRow const& row) { schema[row.text(0)] = row.text(1); });
    });
    EXPECT_TRUE(status.ok());
    return schema;
}

fs::path dataFile()
{
    auto folder = kit::Paths::ensureExists(kit::Paths::Folder::Data);
    KIT_ASSERT(folder.ok(), "data folder");
    return *folder / PotentiallyMutableDatabase::kFileName;
}

}

TEST(DatabaseSchemaTest, AVersion1FileOfAnEarlierBuildOpensWithEveryRow)
{
    TemporaryHome home;
    makeDatabaseFromSQL(dataFile(), readBytes(fixturePath("version1.sql")));

    auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    auto& db = *opened->database;
    auto version = db.schemaVersion();
    ASSERT_TRUE(version.ok());
    EXPECT_EQ(*version, DatabaseSchema::currentVersion());

    auto activities = AppActivityWithStrings::fetchInRange(db, kit::Date::distantPast(), kit::Date::distantFuture());
    ASSERT_TRUE(activities.ok()) << activities.error().message;
    ASSERT_EQ(activities->size(), 2u);
    auto const& first = (*activities)[0];
    EXPECT_EQ(first.application.bundleIdentifier, "com.apple.Safari");
    EXPECT_EQ(first.activity.windowTitle, "Release notes – Safari");
    EXPECT_EQ(first.activity.url, "https://example.com/notes");
    EXPECT_EQ(first.activity.pathComponents, (std::vector<std::string> { "example.com", "notes" }));
    EXPECT_EQ(first.activity.projectID, 2);
    auto const& second = (*activities)[1];
    EXPECT_EQ(second.application.bundleIdentifier, std::nullopt);
    EXPECT_EQ(second.application.executable, "/usr/bin/vim");
    EXPECT_TRUE(second.activity.isPrivate);
    EXPECT_TRUE(second.activity.isFullscreen);

    auto entry = TaskActivity::fetch(db, 1, TaskActivity::IncludeDeleted::No);
    ASSERT_TRUE(entry.ok());
    ASSERT_TRUE(entry->has_value());
    EXPECT_EQ((*entry)->provenance.suggestionSource, TaskActivity::SuggestionSource::detectedCall);
    EXPECT_EQ((*entry)->provenance.meetingService, "Zoom");
    EXPECT_EQ((*entry)->notes, "Agenda reviewed");
    auto deleted = TaskActivity::fetch(db, 2, TaskActivity::IncludeDeleted::Yes);
    ASSERT_TRUE(deleted.ok());
    ASSERT_TRUE(deleted->has_value());
    EXPECT_TRUE((*deleted)->isDeleted());

    auto tree = Project::fetchTree(db);
    ASSERT_TRUE(tree.ok());
    ASSERT_EQ(tree->roots.size(), 2u);
    EXPECT_EQ(tree->roots[0].project.title, "Client Work");
    ASSERT_EQ(tree->roots[0].children.size(), 1u);
    EXPECT_EQ(tree->roots[0].children[0].project.title, "Website");
    EXPECT_TRUE(tree->roots[1].project.isArchived);
    EXPECT_TRUE(tree->roots[1].project.isSample);

    auto devices = Device::fetchAll(db);
    ASSERT_TRUE(devices.ok());
    ASSERT_EQ(devices->size(), 1u);
    EXPECT_EQ((*devices)[0].name, "Studio Mac");

    // And the old file takes new data.
    auto written = db.mutate([](DatabaseMutator& m) -> kit::Status {
        auto project = m.insertProject({ .title = "New", .parentID = 1 });
        return project ? kit::Status() : project.error();
    });
    EXPECT_TRUE(written.ok());
}

TEST(DatabaseSchemaTest, AnUpgradedVersion1FileHasTheSchemaOfAFreshDatabase)
{
    std::map<std::string, std::string> upgraded;
    {
        TemporaryHome home;
        makeDatabaseFromSQL(dataFile(), readBytes(fixturePath("version1.sql")));
        auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        upgraded = schemaOf(*opened->database);
    }
    TemporaryHome home;
    auto fresh = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
    ASSERT_TRUE(fresh.ok());
    EXPECT_EQ(schemaOf(*fresh->database), upgraded);
    EXPECT_TRUE(upgraded.contains("app_activities"));
}

TEST(DatabaseSchemaTest, MigrationsAreNumberedOneUpWithoutGaps)
{
    auto const& migrations = DatabaseSchema::migrations();
    ASSERT_FALSE(migrations.empty());
    for (std::size_t i = 0; i < migrations.size(); ++i)
        EXPECT_EQ(migrations[i].version, static_cast<int>(i) + 1);
    EXPECT_EQ(DatabaseSchema::currentVersion(), migrations.back().version);
}

TEST(DatabaseSchemaTest, TheCurrentSchemaAdmitsTimeEntryProvenance)
{
    // Call entries are saved with their provenance only when the format admits it.
    EXPECT_TRUE(featureLevelAllowed(Movira_OperationLogEntry::Metadata::FeatureLevel::movira2022_5PropertyBags));
}

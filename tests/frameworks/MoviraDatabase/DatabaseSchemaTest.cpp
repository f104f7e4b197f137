#include "frameworks/MoviraDatabase/DatabaseSchema.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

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

namespace {

// The query plan of `sql` on a connection of its own, with the plans of triggers and of foreign
// key actions included; one line per step.
std::string queryPlan(fs::path const& path, std::string const& sql)
{
    sqlite3* handle = nullptr;
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    sqlite3_db_config(handle, SQLITE_DBCONFIG_TRIGGER_EQP, 1, nullptr);
    sqlite3_exec(handle, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr);
    std::string plan;
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(handle, ("EXPLAIN QUERY PLAN " + sql).c_str(), -1, &statement, nullptr) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            if (auto const* detail = sqlite3_column_text(statement, 3))
                plan += reinterpret_cast<char const*>(detail);
            plan += "\n";
        }
    } else {
        ADD_FAILURE() << sqlite3_errmsg(handle);
    }
    sqlite3_finalize(statement);
    sqlite3_close(handle);
    return plan;
}

std::size_t occurrences(std::string const& text, std::string const& part)
{
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

}

TEST(DatabaseSchemaTest, LookupsByProjectUseTheIndexThatLeavesOutUnassignedActivities)
{
    TemporaryHome home;
    auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    auto path = opened->database->path();

    std::optional<std::int64_t> partial;
    auto status = opened->database->read([&](SQLiteConnection& connection) -> kit::Status {
        auto found = connection.queryInteger("SELECT partial FROM pragma_index_list('app_activities') WHERE name = 'app_activities_project'");
        if (!found)
            return found.error();
        partial = *found;
        return {};
    });
    ASSERT_TRUE(status.ok()) << status.error().message;
    EXPECT_EQ(partial, 1) << "unassigned activities stay out of the project index";

    std::string const lookup = "SEARCH app_activities USING COVERING INDEX app_activities_project (project_id=?)";
    struct Case {
        std::string sql;
        std::size_t lookups; // how many steps look activities up by project
    };
    for (auto const& [sql, lookups] : std::vector<Case> {
             { "SELECT id FROM app_activities WHERE project_id = ?1", 1 },
             { "SELECT id FROM app_activities WHERE project_id IN (SELECT value FROM json_each(?1))", 1 },
             // The foreign key's check and its ON DELETE SET NULL.
             { "DELETE FROM projects WHERE id = ?1", 2 },
         }) {
        auto plan = queryPlan(path, sql);
        EXPECT_EQ(occurrences(plan, lookup), lookups) << sql << "\n" << plan;
        EXPECT_EQ(plan.find("SCAN app_activities"), std::string::npos) << sql << "\n" << plan;
    }
}

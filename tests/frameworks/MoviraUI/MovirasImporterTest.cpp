#include "frameworks/MoviraUI/MovirasImporter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/SampleData.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "frameworks/MoviraUI/BackupPackage.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UndoManager.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

std::string readFile(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::string infoJSON(int schemaVersion, std::string const& database = BackupPackage::kDatabaseFileName)
{
    return fmt::format(R"({{"formatVersion":1,"createdAt":"2026-12-21T09:00:00.000Z","createdBy":"info.quenfold.MoviraHelper",)"
                       R"("schemaVersion":{},"database":"{}","automatic":true}})",
        schemaVersion, database);
}

class MovirasImporterTest : public DatabaseTest {
protected:
    // A package whose database an earlier build wrote from SQL text.
    fs::path packageFromSQL(std::string const& name, std::string const& sql, std::string const& info)
    {
        auto package = home.root() / (name + BackupPackage::kExtension);
        fs::create_directories(package);
        std::ofstream(package / BackupPackage::kInfoFileName) << info;
        auto connection = sqltest::OtherConnection::open(package / BackupPackage::kDatabaseFileName, sqltest::OtherConnection::Create::Yes);
        EXPECT_TRUE(connection.ok());
        if (connection.ok()) {
            EXPECT_TRUE(connection->executeScript(sql).ok());
        }
        return package;
    }

    fs::path versionOnePackage(std::string const& name = "Old")
    {
        return packageFromSQL(name, readFile(std::string(MOVIRA_SOURCE_DIR) + "/tests/frameworks/MoviraDatabase/fixtures/version1.sql"), infoJSON(1));
    }

    kit::Result<MovirasImporter::Summary> import(fs::path const& package)
    {
        std::optional<MovirasImporter::Summary> summary;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto imported = MovirasImporter::importFromPackage(m, package);
            if (!imported)
                return imported.error();
            summary = *imported;
            return {};
        });
        if (!status)
            return status.error();
        return *summary;
    }

    // The whole content of the user's database, in terms that do not depend on its ids.
    std::string describe()
    {
        std::string text;
        auto projects = *Project::fetchAll(*db);
        std::map<std::int64_t, std::string> names;
        for (auto const& project : projects)
            names[project.id] = project.title;
        auto name = [&](std::optional<std::int64_t> id) { return id ? names[*id] : std::string("-"); };
        for (auto const& p : projects)
            text += fmt::format("project {} in {} {} {}{}{}{}\n", p.title, name(p.parentID), p.color.value_or("-"), p.productivityScore,
                p.isArchived ? " archived" : "", p.isSample ? " sample" : "", p.membershipID ? " team" : "");
        auto filters = *Filter::fetchAll(*db);
        for (auto const& f : filters)
            text += fmt::format("filter {} {}\n", f.title, f.predicate.value_or("-"));
        std::map<std::int64_t, std::string> applications;
        auto stored = *Application::fetchAll(*db);
        for (auto const& a : stored)
            applications[a.id] = a.title.value_or("-");
        for (auto const& a : activities())
            text += fmt::format("activity {} {}-{} {} {} {} {}\n", a.windowTitle.value_or("-"), a.start.timeIntervalSince1970(),
                a.end.timeIntervalSince1970(), applications[a.applicationID], name(a.projectID), a.url.value_or("-"), a.deviceID ? "device" : "-");
        auto entries = *TaskActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture(), TaskActivity::IncludeDeleted::Yes);
        for (auto const& e : entries)
            text += fmt::format("entry {} {} {} {}{}\n", e.title.value_or("-"), name(e.projectID), e.notes.value_or("-"),
                e.provenance.meetingService.value_or("-"), e.isDeleted() ? " deleted" : "");
        return text;
    }

    std::map<std::string, std::string> contents(fs::path const& folder)
    {
        std::map<std::string, std::string> files;
        for (auto const& entry : fs::directory_iterator(folder))
            files[entry.path().filename().string()] = readFile(entry.path());
        return files;
    }
};

}

TEST_F(MovirasImporterTest, AVersionOnePackageImportsIntoTheCurrentSchemaAndASecondImportAddsNothing)
{
    // The user already has "Client Work" (the backup's is taken as the same project), and Safari
    // under a title of its own, which the import keeps.
    insertProject("Mine");
    insertProject("Client Work");
    ASSERT_TRUE(db->mutate([](DatabaseMutator& m) -> kit::Status {
        auto application = m.findOrInsertApplication({ .bundleIdentifier = "com.apple.Safari",
            .executable = "/Applications/Safari.app/Contents/MacOS/Safari", .title = "Safari Browser" });
        return application ? kit::Status() : application.error();
    }).ok());
    auto package = versionOnePackage();
    auto packageBefore = contents(package);
    // The upgrade of the copy takes in no integrations file: the copy lies in a folder of its own.
    auto integrations = db->path().parent_path() / "Integrations.json";
    std::ofstream(integrations) << R"({"formatVersion":1,"integrations":[]})";

    auto first = import(package);
    ASSERT_TRUE(first.ok()) << first.error().message;
    EXPECT_EQ(first->projectsAdded, 2u);
    EXPECT_EQ(first->appActivitiesAdded, 2u);
    EXPECT_EQ(first->taskActivitiesAdded, 1u) << "the entry deleted in the backup stays out";
    EXPECT_EQ(first->rowsSkipped, 1u);
    auto imported = describe();
    EXPECT_EQ(imported,
        "project Mine in - - 0\nproject Client Work in - - 0\nproject Old Sample in - #999999 -1 archived sample\n"
        "project Website in Client Work - 0.5\n"
        "activity Release notes – Safari 1797843600-1797844500 Safari Browser Website https://example.com/notes device\n"
        "activity todo.txt 1797844500-1797845400 vim - - device\n"
        "entry Zoom call: Weekly Website Agenda reviewed Zoom\n");
    EXPECT_EQ(contents(package), packageBefore) << "the package is only read";
    EXPECT_EQ(readFile(integrations), R"({"formatVersion":1,"integrations":[]})");
    fs::remove(integrations);

    auto second = import(package);
    ASSERT_TRUE(second.ok()) << second.error().message;
    EXPECT_EQ(second->projectsAdded + second->filtersAdded + second->appActivitiesAdded + second->taskActivitiesAdded, 0u);
    EXPECT_EQ(describe(), imported);

    // The temporary copies are gone: only the database's own files are left in its folder.
    for (auto const& entry : fs::directory_iterator(db->path().parent_path()))
        EXPECT_TRUE(entry.path().filename().string().starts_with(PotentiallyMutableDatabase::kFileName)) << entry.path();
}

TEST_F(MovirasImporterTest, ACurrentPackageKeepsTeamListsFiltersAndHostileTextsAsTheyAre)
{
    auto hostile = std::string("x'); DROP TABLE projects; --");
    auto other = *PotentiallyMutableDatabase::open(home.root() / "other.sqlite");
    ASSERT_TRUE(other->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto acme = *m.insertTeamMembership(*m.insertTeam("Acme"), TeamMembership::kOwnerRole);
        auto elsewhere = *m.insertTeamMembership(*m.insertTeam("Elsewhere"), TeamMembership::kOwnerRole);
        auto design = m.insertProject({ .title = "Design", .membershipID = acme,
            .predicate = Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::contains, "figma") })->id;
        (void)m.insertProject({ .title = "Logo", .parentID = design });
        (void)m.insertProject({ .title = "Far", .membershipID = elsewhere });
        auto project = m.insertProject({ .title = hostile })->id;
        (void)m.insertFilter({ .title = hostile, .predicate = Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::contains, hostile) });
        auto application = m.findOrInsertApplication({ .bundleIdentifier = "com.figma.Desktop", .title = "Figma" })->id;
        auto inserted = m.insertAppActivity({ .start = kit::Date(100), .end = kit::Date(200), .applicationID = application,
            .windowTitle = hostile, .projectID = project });
        return inserted ? kit::Status() : inserted.error();
    }).ok());
    auto package = BackupPackage::createAutomatic(*other, home.root() / "backups", "test");
    ASSERT_TRUE(package.ok()) << package.error().message;
    // The user owns Acme, but may not add projects to Elsewhere: Far becomes a private project.
    ASSERT_TRUE(db->mutate([](DatabaseMutator& m) -> kit::Status {
        (void)m.insertTeamMembership(*m.insertTeam("Acme"), TeamMembership::kOwnerRole);
        auto member = m.insertTeamMembership(*m.insertTeam("Elsewhere"), TeamMembership::kMemberRole);
        return member ? kit::Status() : member.error();
    }).ok());

    auto first = import(*package);
    ASSERT_TRUE(first.ok()) << first.error().message;
    auto imported = describe();
    EXPECT_EQ(imported,
        "project Design in - - 0 team\nproject Far in - - 0\nproject " + hostile + " in - - 0\nproject Logo in Design - 0 team\n"
        "filter " + hostile + " windowTitle CONTAINS \"x'); DROP TABLE projects; --\"\n"
        "activity " + hostile + " 100-200 Figma " + hostile + " - -\n");
    auto design = *Project::fetchAll(*db);
    EXPECT_EQ(design[0].predicate, "windowTitle CONTAINS \"figma\"");

    auto second = import(*package);
    ASSERT_TRUE(second.ok()) << second.error().message;
    EXPECT_EQ(second->rowsSkipped, 6u);
    EXPECT_EQ(describe(), imported);
}

TEST_F(MovirasImporterTest, ADamagedForeignOrNewerPackageChangesNothingAndSaysWhy)
{
    insertProject("Mine");
    auto fixture = readFile(std::string(MOVIRA_SOURCE_DIR) + "/tests/frameworks/MoviraDatabase/fixtures/version1.sql");
    struct Case {
        std::string name;
        std::function<fs::path()> make;
        std::string reason;
    };
    std::vector<Case> const cases {
        { "damaged", [&] {
             auto package = versionOnePackage("Damaged");
             // Garbage over the pages after the first: the header still says SQLite.
             auto path = package / BackupPackage::kDatabaseFileName;
             auto bytes = readFile(path);
             for (std::size_t at = 4096; at < bytes.size(); at += 7)
                 bytes[at] = static_cast<char>(0xA5);
             std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
             return package;
         },
            "is damaged" },
        { "not a database", [&] {
             auto package = versionOnePackage("Text");
             std::ofstream(package / BackupPackage::kDatabaseFileName, std::ios::trunc) << "just some text, long enough to be a file header";
             return package;
         },
            "is not a Movira database" },
        { "empty database file", [&] {
             auto package = versionOnePackage("Empty");
             std::ofstream(package / BackupPackage::kDatabaseFileName, std::ios::trunc) << "";
             return package;
         },
            "is not a Movira database" },
        { "another program's database", [&] { return packageFromSQL("Foreign", "CREATE TABLE notes (text TEXT);", infoJSON(1)); },
            "another program" },
        { "a newer database", [&] { return packageFromSQL("Newer", fixture + "PRAGMA user_version = 99;", infoJSON(1)); },
            "newer version" },
        { "a newer package", [&] { return packageFromSQL("NewerInfo", fixture, infoJSON(99)); }, "newer version" },
        { "a database outside the package", [&] { return packageFromSQL("Outside", fixture, infoJSON(1, "../Old.movirasbackup/Movira.sqlite")); },
            "names no database file inside it" },
        { "a database that is a link", [&] {
             auto package = packageFromSQL("Link", "", infoJSON(1));
             fs::remove(package / BackupPackage::kDatabaseFileName);
             fs::create_symlink(versionOnePackage("Target") / BackupPackage::kDatabaseFileName, package / BackupPackage::kDatabaseFileName);
             return package;
         },
            "is missing" },
        { "no package at all", [&] { return home.root() / "Nothing.movirasbackup"; }, "is not a backup package" },
    };
    auto before = describe();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto package = c.make();
        auto packageBefore = fs::exists(package) ? contents(package) : std::map<std::string, std::string> {};
        ErrorLogger::sharedInstance().resetForTesting();
        bool applied = db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& m) -> kit::Status {
            auto imported = MovirasImporter::importFromPackage(m, package);
            return imported ? kit::Status() : imported.error();
        });
        EXPECT_FALSE(applied);
        auto const& presented = ErrorLogger::sharedInstance().presentedErrors();
        ASSERT_EQ(presented.size(), 1u);
        EXPECT_NE(presented[0].error.error.message.find(c.reason), std::string::npos) << presented[0].error.error.message;
        EXPECT_EQ(describe(), before);
        if (fs::exists(package)) {
            EXPECT_EQ(contents(package), packageBefore);
        }
    }
    for (auto const& entry : fs::directory_iterator(db->path().parent_path()))
        EXPECT_TRUE(entry.path().filename().string().starts_with(PotentiallyMutableDatabase::kFileName)) << "left behind: " << entry.path();
}

TEST_F(MovirasImporterTest, AnImportIsNotAnUndoStep)
{
    kit::RunLoop::main().bindToCurrentThread();
    auto undo = db->undoManager();
    ASSERT_TRUE(import(versionOnePackage()).ok());
    EXPECT_FALSE(undo->canUndo());
}

TEST_F(MovirasImporterTest, ImportedExamplesStayExamples)
{
    auto other = *PotentiallyMutableDatabase::open(home.root() / "other.sqlite");
    ASSERT_TRUE(other->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto application = m.findOrInsertApplication({ .bundleIdentifier = "com.apple.mail", .title = "Mail" })->id;
        auto sample = m.insertAppActivity({ .start = kit::Date(100), .end = kit::Date(200), .applicationID = application, .windowTitle = "Inbox" });
        auto entry = m.insertTaskActivity({ .start = kit::Date(100), .end = kit::Date(200), .title = "Weekly sync" });
        return SampleData::mark(m, { sample->id }, { entry->id });
    }).ok());
    auto package = BackupPackage::createAutomatic(*other, home.root() / "backups", "test");
    ASSERT_TRUE(package.ok()) << package.error().message;
    ASSERT_TRUE(import(*package).ok());
    EXPECT_EQ(activities().size(), 1u);
    EXPECT_EQ(SampleData::isInUse(*db).valueOr(false), true) << "the imported rows are still marked as samples";
}

#include "frameworks/MoviraDatabase/DatabaseMutator.h"

#include <cmath>

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/ProjectTree.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

class DatabaseMutatorTest : public DatabaseTest { };

TEST_F(DatabaseMutatorTest, AnApplicationIsStoredOncePerBundleIdentifierAndExecutable)
{
    std::vector<Application> results;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        for (Application const& application : std::vector<Application> {
                 { .bundleIdentifier = "com.apple.Safari", .executable = "/Applications/Safari.app", .title = "Safari" },
                 { .bundleIdentifier = "com.apple.Safari", .executable = "/Applications/Safari.app", .title = "Safari 18" },
                 { .bundleIdentifier = "com.apple.Safari", .executable = "/Volumes/Old/Safari.app" },
                 { .executable = "/usr/bin/vim" },
                 { .executable = "/usr/bin/vim", .title = "Vim" },
                 { .bundleIdentifier = "org.vim.MacVim" },
             }) {
            auto stored = m.findOrInsertApplication(application);
            if (!stored)
                return stored.error();
            results.push_back(*stored);
        }
        return {};
    });
    ASSERT_EQ(results.size(), 6u);
    EXPECT_EQ(results[0].id, results[1].id);
    EXPECT_EQ(results[1].title, "Safari 18");
    EXPECT_NE(results[2].id, results[0].id);
    EXPECT_EQ(results[3].id, results[4].id);
    EXPECT_NE(results[5].id, results[3].id);

    auto all = Application::fetchAll(*db);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 4u);
    EXPECT_EQ((*all)[0].title, "Safari 18");
    EXPECT_EQ((*all)[2].title, "Vim");
    auto one = Application::fetch(*db, results[5].id);
    ASSERT_TRUE(one.ok());
    EXPECT_EQ(*one, results[5]);
}

TEST_F(DatabaseMutatorTest, AnApplicationWithoutBundleIdentifierAndExecutableIsRefused)
{
    auto status = db->mutate([](DatabaseMutator& m) -> kit::Status {
        auto stored = m.findOrInsertApplication({ .title = "Nameless" });
        return stored ? kit::Status() : stored.error();
    });
    EXPECT_FALSE(status.ok());
    EXPECT_EQ(count("applications"), 0);
}

TEST_F(DatabaseMutatorTest, ADeviceKeepsItsIdentifierAndTakesItsLatestName)
{
    std::vector<Device> results;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        for (auto const& [identifier, name] : std::vector<std::pair<std::string, std::string>> {
                 { "A-UUID", "Studio" }, { "B-UUID", "Laptop" }, { "A-UUID", "Studio (renamed)" } }) {
            auto device = m.findOrInsertDevice(identifier, name);
            if (!device)
                return device.error();
            results.push_back(*device);
        }
        return {};
    });
    ASSERT_EQ(results.size(), 3u);
    EXPECT_EQ(results[0].id, results[2].id);
    auto all = Device::fetchAll(*db);
    ASSERT_TRUE(all.ok());
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].name, "Studio (renamed)");
    EXPECT_EQ((*all)[1].name, "Laptop");
}

TEST_F(DatabaseMutatorTest, AFailedStepIsRememberedForTheWholeMutation)
{
    std::optional<std::string> failure;
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        (void)m.findOrInsertDevice("", "No identifier");
        (void)m.findOrInsertDevice("C-UUID", "Fine");
        if (m.firstFailure())
            failure = m.firstFailure()->message;
        return {};
    });
    EXPECT_FALSE(status.ok());
    ASSERT_TRUE(failure.has_value());
    EXPECT_NE(failure->find("identifier"), std::string::npos);
    EXPECT_EQ(count("devices"), 0);
}

class ProjectMutationTest : public DatabaseTest {
protected:
    std::int64_t project(std::string const& title, std::optional<std::int64_t> parent = std::nullopt,
        std::optional<std::int64_t> membership = std::nullopt)
    {
        return insertProject({ .title = title, .parentID = parent, .membershipID = membership });
    }

    // The tree as indented titles, siblings in order.
    std::string outline()
    {
        auto tree = Project::fetchTree(*db);
        EXPECT_TRUE(tree.ok());
        std::string text;
        std::function<void(std::vector<ProjectTree::Node> const&, int)> write = [&](auto const& nodes, int depth) {
            for (auto const& node : nodes) {
                text += std::string(static_cast<std::size_t>(depth) * 2, ' ') + node.project.title + "\n";
                write(node.children, depth + 1);
            }
        };
        write(tree->roots, 0);
        return text;
    }

    std::int64_t activity(std::optional<std::int64_t> projectID)
    {
        auto application = makeApplication();
        std::int64_t id = 0;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertAppActivity({ .start = kit::Date(100), .end = kit::Date(200), .applicationID = application,
                .projectID = projectID });
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            return {};
        });
        return id;
    }

    std::optional<std::int64_t> projectOfActivity(std::int64_t id)
    {
        auto all = AppActivity::fetchInRange(*db, kit::Date::distantPast(), kit::Date::distantFuture());
        EXPECT_TRUE(all.ok());
        for (auto const& activity : *all) {
            if (activity.id == id)
                return activity.projectID;
        }
        ADD_FAILURE() << "no activity " << id;
        return std::nullopt;
    }
};

TEST_F(ProjectMutationTest, DeletingAProjectRemovesItsSubtreeInOneMutationAndLeavesItsActivitiesUnassigned)
{
    auto client = project("Client");
    auto website = project("Website", client);
    auto mockups = project("Mockups", website);
    auto other = project("Other");
    auto onMockups = activity(mockups);
    auto onOther = activity(other);
    std::int64_t entry = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertTaskActivity({ .start = kit::Date(0), .end = kit::Date(60), .projectID = website });
        if (!inserted)
            return inserted.error();
        entry = inserted->id;
        return m.deleteProject(client);
    });
    EXPECT_EQ(outline(), "Other\n");
    EXPECT_EQ(projectOfActivity(onMockups), std::nullopt);
    EXPECT_EQ(projectOfActivity(onOther), other);
    auto stored = TaskActivity::fetch(*db, entry, TaskActivity::IncludeDeleted::No);
    ASSERT_TRUE(stored.ok() && stored->has_value()) << "the entry stays";
    EXPECT_EQ((*stored)->projectID, std::nullopt);
    EXPECT_EQ(count("app_activities"), 2);
}

TEST_F(ProjectMutationTest, AMoveThatCannotBeMadeChangesNothingOfTheMutation)
{
    auto client = project("Client");
    auto website = project("Website", client);
    auto other = project("Other");
    struct Case {
        char const* name;
        std::int64_t project;
        std::optional<std::int64_t> parent;
    };
    std::vector<Case> const cases = {
        { "into itself", client, client },
        { "into its own subproject", client, website },
        { "under an unknown parent", other, 9999 },
        { "of a project that is gone", 9999, client },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            if (auto renamed = m.renameProject(other, "Renamed"); !renamed)
                return renamed;
            return m.moveProject(c.project, c.parent);
        });
        EXPECT_FALSE(status.ok());
        EXPECT_EQ(outline(), "Client\n  Website\nOther\n") << "the rename before the move is rolled back too";
    }
    mutateOrFail([&](DatabaseMutator& m) { return m.moveProject(other, website); });
    EXPECT_EQ(outline(), "Client\n  Website\n    Other\n");
}

TEST_F(ProjectMutationTest, ChildrenSortAlphabeticallyOneLevelOrAll)
{
    auto top = project("Top");
    auto zeta = project("zeta", top);
    project("Project 10", top);
    project("Project 9", top);
    project("Écoles", top);
    project("b", zeta);
    project("A", zeta);
    mutateOrFail([&](DatabaseMutator& m) { return m.sortChildrenAlphabetically(top, DatabaseMutator::Recursion::childrenOnly); });
    EXPECT_EQ(outline(), "Top\n  Écoles\n  Project 9\n  Project 10\n  zeta\n    b\n    A\n");
    mutateOrFail([&](DatabaseMutator& m) { return m.sortChildrenAlphabetically(top, DatabaseMutator::Recursion::allLevels); });
    EXPECT_EQ(outline(), "Top\n  Écoles\n  Project 9\n  Project 10\n  zeta\n    A\n    b\n");
}

TEST_F(ProjectMutationTest, DuplicatingCopiesTheSubtreeBesideTheOriginalOrIntoATeam)
{
    auto client = project("Client");
    auto website = project("Website", client);
    project("Mockups", website);
    project("After");
    auto rule = Predicate::compare(Predicate::Field::url, Predicate::Operator::contains, "acme");
    std::optional<Project> copy;
    std::optional<Project> teamCopy;
    std::int64_t membership = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        if (auto set = m.setProjectPredicate(website, rule); !set)
            return set;
        auto duplicated = m.duplicateProject(client, std::nullopt, DatabaseMutator::IncludeChildren::Yes);
        if (!duplicated)
            return duplicated.error();
        copy = *duplicated;
        auto team = m.insertTeam("Acme");
        if (!team)
            return team.error();
        auto member = m.insertTeamMembership(*team, "member");
        if (!member)
            return member.error();
        membership = *member;
        auto toTeam = m.duplicateProject(website, membership, DatabaseMutator::IncludeChildren::No);
        if (!toTeam)
            return toTeam.error();
        teamCopy = *toTeam;
        return {};
    });
    EXPECT_EQ(outline(), "Client\n  Website\n    Mockups\nClient\n  Website\n    Mockups\nAfter\nWebsite\n");
    ASSERT_TRUE(copy && teamCopy);
    EXPECT_NE(copy->id, client);
    auto copiedTree = Project::fetchTree(*db);
    auto const* copiedWebsite = copiedTree->find(copy->id)->children.data();
    EXPECT_EQ(copiedWebsite->project.predicate, rule.textForm()) << "the rule is copied with the project";
    EXPECT_EQ(teamCopy->membershipID, membership);
    EXPECT_EQ(teamCopy->parentID, std::nullopt) << "a copy into another list starts at its top level";
    EXPECT_FALSE(db->mutate([&](DatabaseMutator& m) { return m.duplicateProject(9999, std::nullopt, DatabaseMutator::IncludeChildren::Yes).error(); }).ok());
}

TEST_F(ProjectMutationTest, RuleOrderMovesAndDemotes)
{
    auto a = project("A");
    auto b = project("B");
    auto c = project("C");
    auto d = project("D");
    auto order = [&] {
        auto all = Project::fetchAll(*db);
        std::vector<std::pair<std::int64_t, std::int64_t>> positions;
        for (auto const& p : *all)
            positions.emplace_back(p.ruleListPosition, p.id);
        std::sort(positions.begin(), positions.end());
        std::vector<std::int64_t> ids;
        for (auto const& [position, id] : positions)
            ids.push_back(id);
        return ids;
    };
    EXPECT_EQ(order(), (std::vector<std::int64_t> { a, b, c, d })) << "a new project goes to the top of the rule order";
    // As the rule order pane drops B then A (dragged bottom-most first) at position 1.
    mutateOrFail([&](DatabaseMutator& m) { return m.moveProjectsToRuleListPosition({ b, a }, 1, std::nullopt); });
    EXPECT_EQ(order(), (std::vector<std::int64_t> { c, a, b, d }));
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        if (auto set = m.setProjectPredicate(d, Predicate::alwaysTrue()); !set)
            return set;
        return m.moveProjectsWithRulesToEndOfRuleList(std::nullopt);
    });
    EXPECT_EQ(order(), (std::vector<std::int64_t> { d, c, a, b }));
    EXPECT_FALSE(db->mutate([&](DatabaseMutator& m) { return m.moveProjectsToRuleListPosition({ 9999 }, 0, std::nullopt); }).ok());
}

TEST_F(ProjectMutationTest, FiltersAreInsertedRenamedOrderedAndDeleted)
{
    std::vector<std::int64_t> ids;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        for (auto const* title : { "Mail", "Web", "Chat" }) {
            auto inserted = m.insertFilter({ .title = title, .predicate = Predicate::compare(Predicate::Field::application, Predicate::Operator::equals, title),
                .propertyBag = { { "icon", "star" } } });
            if (!inserted)
                return inserted.error();
            ids.push_back(inserted->id);
        }
        if (auto renamed = m.renameFilter(ids[1], "Browsing"); !renamed)
            return renamed;
        if (auto moved = m.moveFilter(ids[2], 0); !moved)
            return moved;
        return m.deleteFilter(ids[0]);
    });
    auto filters = Filter::fetchAll(*db);
    ASSERT_TRUE(filters.ok());
    ASSERT_EQ(filters->size(), 2u);
    EXPECT_EQ((*filters)[0].title, "Chat");
    EXPECT_EQ((*filters)[1].title, "Browsing");
    EXPECT_EQ((*filters)[1].predicate, R"(application == "Web")");
    EXPECT_EQ((*filters)[1].propertyBag, (PropertyBag { { "icon", "star" } }));
    EXPECT_FALSE(db->mutate([&](DatabaseMutator& m) { return m.renameFilter(ids[0], "Gone"); }).ok());
}

TEST_F(ProjectMutationTest, EntriesAreDeletedSoftlyAndActivitiesForGood)
{
    auto work = project("Work");
    auto onActivity = activity(std::nullopt);
    std::int64_t entry = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertTaskActivity({ .start = kit::Date(0), .end = kit::Date(60) });
        if (!inserted)
            return inserted.error();
        entry = inserted->id;
        if (auto set = m.setProjectOfTaskActivities({ entry }, work); !set)
            return set;
        return m.setProjectOfAppActivities({ onActivity }, work);
    });
    EXPECT_EQ(projectOfActivity(onActivity), work);
    EXPECT_FALSE(db->mutate([&](DatabaseMutator& m) { return m.setProjectOfAppActivities({ onActivity }, 9999); }).ok());
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        if (auto deleted = m.deleteTaskActivities({ entry }, kit::Date(500)); !deleted)
            return deleted;
        return m.deleteAppActivities({ onActivity });
    });
    auto stored = TaskActivity::fetch(*db, entry, TaskActivity::IncludeDeleted::Yes);
    ASSERT_TRUE(stored.ok() && stored->has_value());
    EXPECT_EQ((*stored)->deletedDate, kit::Date(500));
    EXPECT_EQ((*stored)->projectID, work);
    EXPECT_EQ(count("app_activities"), 0);
}

TEST_F(ProjectMutationTest, AColourAndARatingAreStoredOnlyInTheirForm)
{
    auto id = project("Client");
    struct Case {
        std::string name;
        std::function<kit::Status(DatabaseMutator&)> change;
        std::optional<std::string> color;
        double score;
    };
    std::vector<Case> const cases {
        { "a colour", [id](DatabaseMutator& m) { return m.setProjectColor(id, "#A0b1C2"); }, "#A0b1C2", 0 },
        { "a rating at the top", [id](DatabaseMutator& m) { return m.setProjectProductivityScore(id, 1); }, "#A0b1C2", 1 },
        { "a rating at the bottom", [id](DatabaseMutator& m) { return m.setProjectProductivityScore(id, -1); }, "#A0b1C2", -1 },
        { "the default colour", [id](DatabaseMutator& m) { return m.setProjectColor(id, std::nullopt); }, std::nullopt, -1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        mutateOrFail(c.change);
        auto stored = Project::fetch(*db, id);
        ASSERT_TRUE(stored.ok() && stored->has_value());
        EXPECT_EQ((*stored)->color, c.color);
        EXPECT_EQ((*stored)->productivityScore, c.score);
    }

    std::vector<std::pair<std::string, std::function<kit::Status(DatabaseMutator&)>>> const refused {
        { "a colour name", [id](DatabaseMutator& m) { return m.setProjectColor(id, "red"); } },
        { "a short colour", [id](DatabaseMutator& m) { return m.setProjectColor(id, "#12345"); } },
        { "a long colour", [id](DatabaseMutator& m) { return m.setProjectColor(id, "#1234567"); } },
        { "no hex digits", [id](DatabaseMutator& m) { return m.setProjectColor(id, "#GGGGGG"); } },
        { "an empty colour", [id](DatabaseMutator& m) { return m.setProjectColor(id, ""); } },
        { "a rating above 1", [id](DatabaseMutator& m) { return m.setProjectProductivityScore(id, 1.01); } },
        { "a rating below -1", [id](DatabaseMutator& m) { return m.setProjectProductivityScore(id, -2); } },
        { "no rating", [id](DatabaseMutator& m) { return m.setProjectProductivityScore(id, std::nan("")); } },
        { "a colour of a project that is gone", [id](DatabaseMutator& m) { return m.setProjectColor(id + 100, "#000000"); } },
    };
    for (auto const& [name, change] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(db->mutate(change).ok());
        auto stored = Project::fetch(*db, id);
        ASSERT_TRUE(stored.ok() && stored->has_value());
        EXPECT_EQ((*stored)->color, std::nullopt);
        EXPECT_EQ((*stored)->productivityScore, -1);
    }
}

// The changed rows are written in batches that each walk a span of ids: whatever their layout
// (dense, spread out, at the ends, more than a batch holds), exactly those rows take their
// projects and every row between them keeps its own.
TEST_F(DatabaseMutatorTest, ProjectsOfManyActivitiesChangeOnlyTheGivenRowsWhateverTheirLayout)
{
    auto keep = insertProject({ .title = "Kept" });
    auto first = insertProject({ .title = "First" });
    auto second = insertProject({ .title = "Second" });
    auto application = makeApplication();
    constexpr std::size_t kRows = 2000;

    struct Layout {
        char const* name;
        std::function<bool(std::size_t)> changes;
    };
    for (auto const& layout : std::vector<Layout> {
             { "every row", [](std::size_t) { return true; } },
             { "every third row", [](std::size_t index) { return index % 3 == 0; } },
             { "a few far apart", [](std::size_t index) { return index == 5 || index == 900 || index == 1999; } },
             { "only the first", [](std::size_t index) { return index == 0; } },
             { "a dense run, then sparse rows", [](std::size_t index) { return index < 700 || index % 97 == 0; } },
         }) {
        SCOPED_TRACE(layout.name);
        std::vector<std::int64_t> ids;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            for (std::size_t index = 0; index < kRows; ++index) {
                auto inserted = m.insertAppActivity({ .start = kit::Date(100), .end = kit::Date(200), .applicationID = application,
                    .projectID = index % 2 == 0 ? std::optional(keep) : std::nullopt });
                if (!inserted)
                    return inserted.error();
                ids.push_back(inserted->id);
            }
            return {};
        });
        std::map<std::int64_t, std::vector<std::int64_t>> changes;
        std::map<std::int64_t, std::optional<std::int64_t>> expected;
        for (std::size_t index = 0; index < kRows; ++index) {
            expected[ids[index]] = index % 2 == 0 ? std::optional(keep) : std::nullopt;
            if (!layout.changes(index))
                continue;
            auto project = index % 4 < 2 ? first : second;
            changes[project].push_back(ids[index]);
            expected[ids[index]] = project;
        }
        mutateOrFail([&](DatabaseMutator& m) { return m.setProjectsOfAppActivities(changes); });

        std::map<std::int64_t, std::optional<std::int64_t>> stored;
        auto status = db->read([&](SQLiteConnection& connection) {
            return connection.query("SELECT id, project_id FROM app_activities WHERE id BETWEEN ?1 AND ?2", { ids.front(), ids.back() },
                [&](SQLiteRow const& row) { stored[row.integer(0)] = row.optionalInteger(1); });
        });
        ASSERT_TRUE(status.ok()) << status.error().message;
        EXPECT_EQ(stored, expected);
    }
}

TEST_F(DatabaseMutatorTest, TheBoundLookupAnswersOnlyInsideItsOwnStatement)
{
    auto status = db->read([&](SQLiteConnection& connection) -> kit::Status {
        std::vector<std::optional<std::int64_t>> answers;
        SQLiteConnection::IntegerLookup doubled = [](std::int64_t key) -> std::optional<std::int64_t> {
            if (key < 0)
                return std::nullopt;
            return key * 2;
        };
        auto created = connection.execute("CREATE TEMP TABLE answers (value INTEGER)");
        if (!created)
            return created;
        auto inserted = connection.executeWithLookup(
            "INSERT INTO answers SELECT bound_lookup(value) FROM json_each('[1, 21, -4, \"text\"]')", {}, doubled);
        if (!inserted)
            return inserted;
        auto listed = connection.query("SELECT value FROM answers ORDER BY rowid", {},
            [&](SQLiteRow const& row) { answers.push_back(row.optionalInteger(0)); });
        if (!listed)
            return listed;
        EXPECT_EQ(answers, (std::vector<std::optional<std::int64_t>> { 2, 42, std::nullopt, std::nullopt }));
        auto outside = connection.queryInteger("SELECT bound_lookup(1)");
        EXPECT_FALSE(outside.ok()) << "a statement run without a lookup cannot reach the last one";
        return {};
    });
    ASSERT_TRUE(status.ok()) << status.error().message;
}

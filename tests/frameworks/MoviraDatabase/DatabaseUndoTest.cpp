#include "frameworks/MoviraDatabase/DatabaseUndo.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UndoManager.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

// The main program's database with its undo manager, and the tracker's own handle on the
// same file, which writes in between and never reaches the undo stack.
class DatabaseUndoTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kit::RunLoop::main().bindToCurrentThread();
        undo = db->undoManager();
        auto opened = PotentiallyMutableDatabase::open(db->path());
        ASSERT_TRUE(opened.ok()) << opened.error().message;
        tracker = *opened;
        application = makeApplication();
        // Projects A, B and B's subproject B1; activities 1 (A), 2 (none), 3 (B1); entries 1 (A),
        // 2 (B). Made by the tracker, so that the undo stack starts empty.
        trackerMutates([&](DatabaseMutator& m) -> kit::Status {
            a = m.insertProject({ .title = "A" })->id;
            b = m.insertProject({ .title = "B", .predicate = Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::contains, "b") })->id;
            b1 = m.insertProject({ .title = "B1", .parentID = b })->id;
            for (auto project : { std::optional(a), std::optional<std::int64_t>(), std::optional(b1) })
                (void)m.insertAppActivity({ .start = kit::Date(0), .end = kit::Date(10), .applicationID = application, .projectID = project });
            (void)m.insertTaskActivity({ .start = kit::Date(0), .end = kit::Date(10), .projectID = a });
            (void)m.insertTaskActivity({ .start = kit::Date(0), .end = kit::Date(10), .projectID = b });
            return {};
        });
    }

    template<typename Body>
    void trackerMutates(Body&& body)
    {
        auto status = tracker->mutate([&](DatabaseMutator& m) -> kit::Status { return body(m); });
        ASSERT_TRUE(status.ok()) << status.error().message;
    }

    // Every project (id, title, parent, order, rule position) and every row's project.
    std::string describe()
    {
        std::string text;
        auto status = db->read([&](SQLiteConnection& connection) -> kit::Status {
            return connection.query(
                "SELECT 'project ' || id || ' ' || title || ' in ' || ifnull(parent_id, '-') || ' at ' || sort_order || '/' || rule_list_position"
                " || ifnull(' rule ' || predicate, '') FROM projects"
                " UNION ALL SELECT 'activity ' || id || ' -> ' || ifnull(project_id, '-') FROM app_activities"
                " UNION ALL SELECT 'entry ' || id || ' -> ' || ifnull(project_id, '-') || iif(deleted_date IS NULL, '', ' deleted') FROM time_entries"
                " ORDER BY 1",
                {}, [&](SQLiteRow const& row) { text += row.text(0) + "\n"; });
        });
        EXPECT_TRUE(status.ok());
        return text;
    }

public:
    std::size_t presentedErrorCount() { return ErrorLogger::sharedInstance().presentedErrors().size(); }

    std::shared_ptr<kit::UndoManager> undo;
    std::shared_ptr<PotentiallyMutableDatabase> tracker;
    std::int64_t application = 0, a = 0, b = 0, b1 = 0;
};

}

struct UndoCase {
    std::string name;
    std::function<kit::Status(DatabaseUndoTest&, DatabaseMutator&)> change;
    // What the tracker does after the change: new rows, and rows changed again.
    std::function<kit::Status(DatabaseUndoTest&, DatabaseMutator&)> trackerWrites;
    std::string afterUndo;
};
std::vector<UndoCase> const& undoCases()
{
    static std::vector<UndoCase> const cases {
        { "setting the project of activities",
            [](DatabaseUndoTest& t, DatabaseMutator& m) { return m.setProjectOfAppActivities({ 1, 2 }, t.b); },
            [](DatabaseUndoTest& t, DatabaseMutator& m) -> kit::Status {
                if (auto inserted = m.insertAppActivity({ .start = kit::Date(20), .end = kit::Date(30), .applicationID = t.application, .projectID = t.b }); !inserted)
                    return inserted.error();
                return m.setProjectOfAppActivities({ 2 }, t.a);
            },
            // 1 is back in A; 2, assigned again since, and the new 4 keep what they have.
            "activity 1 -> 1\nactivity 2 -> 1\nactivity 3 -> 3\nactivity 4 -> 2\nentry 1 -> 1\nentry 2 -> 2\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n" },
        { "setting the project of entries",
            [](DatabaseUndoTest& t, DatabaseMutator& m) { return TaskActivity::SetProjectID(t.b1, { 1, 2 }).enforcePermissionsAndApply(m); },
            [](DatabaseUndoTest& t, DatabaseMutator& m) -> kit::Status {
                return m.insertTaskActivity({ .start = kit::Date(20), .end = kit::Date(30), .projectID = t.b1 }).ok() ? kit::Status() : kit::Error("x");
            },
            "activity 1 -> 1\nactivity 2 -> -\nactivity 3 -> 3\nentry 1 -> 1\nentry 2 -> 2\nentry 3 -> 3\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n" },
        { "deleting entries",
            [](DatabaseUndoTest&, DatabaseMutator& m) { return m.deleteTaskActivities({ 1, 2 }, kit::Date(100)); },
            [](DatabaseUndoTest&, DatabaseMutator& m) -> kit::Status {
                return m.insertTaskActivity({ .start = kit::Date(20), .end = kit::Date(30) }).ok() ? kit::Status() : kit::Error("x");
            },
            "activity 1 -> 1\nactivity 2 -> -\nactivity 3 -> 3\nentry 1 -> 1\nentry 2 -> 2\nentry 3 -> -\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n" },
        { "deleting a project subtree",
            [](DatabaseUndoTest& t, DatabaseMutator& m) { return m.deleteProject(t.b); },
            [](DatabaseUndoTest& t, DatabaseMutator& m) -> kit::Status {
                // A new activity, and one of the subtree's activities assigned elsewhere since.
                if (auto inserted = m.insertAppActivity({ .start = kit::Date(20), .end = kit::Date(30), .applicationID = t.application }); !inserted)
                    return inserted.error();
                return m.setProjectOfAppActivities({ 3 }, t.a);
            },
            // B and B1 come back with their ids, order, rule and entry; activity 3 stays in A.
            "activity 1 -> 1\nactivity 2 -> -\nactivity 3 -> 1\nactivity 4 -> -\nentry 1 -> 1\nentry 2 -> 2\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n" },
    };
    return cases;
}

class DatabaseUndoTableTest : public DatabaseUndoTest, public ::testing::WithParamInterface<std::size_t> { };

TEST_P(DatabaseUndoTableTest, UndoTakesBackExactlyTheRowsTheMutationChangedWhileTheTrackerWritesAndRedoAppliesItAgain)
{
    auto const& c = undoCases()[GetParam()];
    SCOPED_TRACE(c.name);
    mutateOrFail([&](DatabaseMutator& m) { return c.change(*this, m); });
    ASSERT_EQ(undo->undoCount(), 1u);
    trackerMutates([&](DatabaseMutator& m) { return c.trackerWrites(*this, m); });
    EXPECT_EQ(undo->undoCount(), 1u) << "the tracker's mutations never reach the undo stack";
    auto afterChange = describe();

    undo->undo();
    EXPECT_EQ(describe(), c.afterUndo);
    EXPECT_EQ(presentedErrorCount(), 0u);
    ASSERT_TRUE(undo->canRedo());

    undo->redo();
    EXPECT_EQ(describe(), afterChange);
    EXPECT_TRUE(undo->canUndo());
}

INSTANTIATE_TEST_SUITE_P(EachChange, DatabaseUndoTableTest, ::testing::Range<std::size_t>(0, undoCases().size()));

TEST_F(DatabaseUndoTest, AnInsertedProjectIsDeletedByUndoAndComesBackWithItsIDOnRedo)
{
    std::int64_t id = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        id = m.insertProject({ .title = "New", .parentID = a })->id;
        return {};
    });
    auto withProject = describe();
    undo->undo();
    EXPECT_EQ(describe().find("New"), std::string::npos);
    undo->redo();
    EXPECT_EQ(describe(), withProject);
    EXPECT_NE(withProject.find("project " + std::to_string(id) + " New in 1"), std::string::npos);
}

TEST_F(DatabaseUndoTest, AnInsertedEntryIsDeletedByUndoAndComesBackOnRedo)
{
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        return m.insertTaskActivity({ .start = kit::Date(20), .end = kit::Date(30), .projectID = a }).ok() ? kit::Status() : kit::Error("x");
    });
    undo->undo();
    EXPECT_NE(describe().find("entry 3 -> 1 deleted\n"), std::string::npos) << describe();
    undo->redo();
    EXPECT_NE(describe().find("entry 3 -> 1\n"), std::string::npos) << describe();
}

TEST_F(DatabaseUndoTest, AnUndoWhoseRowsAreAllGoneChangesNothingAndSaysSo)
{
    mutateOrFail([&](DatabaseMutator& m) { return m.setProjectOfAppActivities({ 1 }, b); });
    trackerMutates([&](DatabaseMutator& m) { return m.deleteAppActivities({ 1 }); });
    auto before = describe();
    undo->undo();
    EXPECT_EQ(describe(), before);
    ASSERT_EQ(presentedErrorCount(), 1u);
    EXPECT_NE(ErrorLogger::sharedInstance().presentedErrors()[0].error.error.message.find("no longer exist"), std::string::npos);
    EXPECT_FALSE(undo->canRedo());
}

TEST_F(DatabaseUndoTest, ChangesThatRegisterNothing)
{
    // Kept off the stack on purpose, failed, refused, and changing no row.
    mutateOrFail([&](DatabaseMutator& m) {
        m.disableUndo();
        return m.setProjectOfAppActivities({ 1 }, b);
    });
    EXPECT_FALSE(db->mutate([&](DatabaseMutator& m) -> kit::Status {
                       (void)m.setProjectOfAppActivities({ 2 }, b);
                       return kit::Error("stopped");
                   }).ok());
    mutateOrFail([&](DatabaseMutator& m) { return m.setProjectOfAppActivities({ 1 }, b); });
    EXPECT_EQ(undo->undoCount(), 0u);
}

TEST_F(DatabaseUndoTest, AsynchronousMutationsRegisterOnTheMainThread)
{
    bool applied = false;
    db->mutateAsynchronouslyOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& m) { return m.deleteTaskActivities({ 1 }, kit::Date(5)); },
        [&](bool done) { applied = done; });
    db->queue()->sync([] { });
    kit::RunLoop::main().runUntilEmpty();
    ASSERT_TRUE(applied);
    ASSERT_EQ(undo->undoCount(), 1u);
    undo->undo();
    EXPECT_NE(describe().find("entry 1 -> 1\n"), std::string::npos);
}

TEST_F(DatabaseUndoTest, UndoFromInsideAMutationIsAProgrammingError)
{
    mutateOrFail([&](DatabaseMutator& m) { return m.setProjectOfAppActivities({ 1 }, b); });
    EXPECT_DEATH((void)db->mutate([&](DatabaseMutator&) -> kit::Status {
        undo->undo();
        return {};
    }),
        "inside a mutation");
}

TEST_F(DatabaseUndoTest, TitlesAndTheArchivedFlagComeBackUnlessChangedSince)
{
    std::int64_t filter = 0;
    trackerMutates([&](DatabaseMutator& m) -> kit::Status {
        filter = m.insertFilter({ .title = "Mail" })->id;
        return {};
    });
    auto before = describe();
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        (void)m.renameProject(a, "A2");
        (void)m.setProjectArchived(b, true);
        (void)m.renameFilter(filter, "Post");
        return m.setTitleOfTaskActivities({ 1, 2 }, "Call");
    });
    ASSERT_EQ(undo->undoCount(), 1u);
    undo->undo();
    EXPECT_EQ(describe(), before);
    auto titles = [&] {
        std::string text;
        (void)db->read([&](SQLiteConnection& connection) {
            return connection.query("SELECT title || is_archived FROM projects UNION ALL SELECT title FROM filters"
                                    " UNION ALL SELECT ifnull(title, '-') FROM time_entries ORDER BY 1",
                {}, [&](SQLiteRow const& row) { text += row.text(0) + " "; });
        });
        return text;
    };
    EXPECT_EQ(titles(), "- - A0 B0 B10 Mail ");
    undo->redo();
    EXPECT_EQ(titles(), "A20 B1 B10 Call Call Post ");

    // Renamed by someone else since: the undo leaves that title alone and takes back the rest.
    trackerMutates([&](DatabaseMutator& m) { return m.renameProject(a, "Other"); });
    undo->undo();
    EXPECT_EQ(titles(), "- - B0 B10 Mail Other0 ");
}

namespace {

// Adds to the common rows: subprojects Zulu and Alpha of A, a team with its project T, and the
// filters Mail (with a rule) and Web; made by the tracker, so the undo stack starts empty.
class PlacementUndoTest : public DatabaseUndoTest {
protected:
    void SetUp() override
    {
        DatabaseUndoTest::SetUp();
        trackerMutates([&](DatabaseMutator& m) -> kit::Status {
            (void)m.insertProject({ .title = "Zulu", .parentID = a });
            (void)m.insertProject({ .title = "Alpha", .parentID = a });
            membership = *m.insertTeamMembership(*m.insertTeam("Team"), TeamMembership::kOwnerRole);
            t = m.insertProject({ .title = "T", .membershipID = membership })->id;
            (void)m.insertFilter({ .title = "Mail", .predicate = Predicate::compare(Predicate::Field::bundleIdentifier, Predicate::Operator::equals, "com.apple.mail") });
            (void)m.insertFilter({ .title = "Web" });
            return {};
        });
    }

public:
    // Every project's place, list and rule, and every filter's place and rule.
    std::string places()
    {
        std::string text;
        auto status = db->read([&](SQLiteConnection& connection) -> kit::Status {
            return connection.query(
                "SELECT 'project ' || id || ' ' || title || ' in ' || ifnull(parent_id, '-') || ' at ' || sort_order || '/' || rule_list_position"
                " || ifnull(' team ' || membership_id, '') || ifnull(' rule ' || predicate, '') FROM projects"
                " UNION ALL SELECT 'filter ' || id || ' ' || title || ' at ' || sort_order || ifnull(' rule ' || predicate, '') FROM filters"
                " ORDER BY 1",
                {}, [&](SQLiteRow const& row) { text += row.text(0) + "\n"; });
        });
        EXPECT_TRUE(status.ok());
        return text;
    }

    std::int64_t membership = 0, t = 0;
};

}

struct PlacementCase {
    std::string name;
    std::function<kit::Status(PlacementUndoTest&, DatabaseMutator&)> change;
    std::function<kit::Status(PlacementUndoTest&, DatabaseMutator&)> trackerWrites;
    std::string afterUndo;
};

namespace {

kit::Status insertedProject(DatabaseMutator& m, NewProject const& project)
{
    auto inserted = m.insertProject(project);
    return inserted ? kit::Status() : inserted.error();
}

kit::Status insertedFilter(DatabaseMutator& m, std::string const& title)
{
    auto inserted = m.insertFilter({ .title = title });
    return inserted ? kit::Status() : inserted.error();
}

}

std::vector<PlacementCase> const& placementCases()
{
    static std::vector<PlacementCase> const cases {
        { "moving a project into a team's project",
            [](PlacementUndoTest& t, DatabaseMutator& m) { return m.moveProject(t.b, t.t); },
            [](PlacementUndoTest&, DatabaseMutator& m) { return insertedProject(m, { .title = "New" }); },
            // B and B1 are back at the top of the private list; the new project stays.
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\nproject 7 New in - at 3/5\n" },
        { "sorting subprojects",
            [](PlacementUndoTest& t, DatabaseMutator& m) { return m.sortChildrenAlphabetically(t.a, DatabaseMutator::Recursion::childrenOnly); },
            [](PlacementUndoTest& t, DatabaseMutator& m) { return insertedProject(m, { .title = "Mike", .parentID = t.a }); },
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\nproject 7 Mike in 1 at 2/5\n" },
        { "moving projects in the rule order",
            [](PlacementUndoTest& t, DatabaseMutator& m) { return Project::MoveToRuleListPosition(5, { t.a, t.b1 }, std::nullopt).enforcePermissionsAndApply(m); },
            [](PlacementUndoTest&, DatabaseMutator& m) { return insertedProject(m, { .title = "New" }); },
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\nproject 7 New in - at 3/5\n" },
        { "moving the projects with rules to the end of the rule order",
            [](PlacementUndoTest&, DatabaseMutator& m) { return m.moveProjectsWithRulesToEndOfRuleList(std::nullopt); },
            [](PlacementUndoTest&, DatabaseMutator& m) { return insertedProject(m, { .title = "New" }); },
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\nproject 7 New in - at 3/5\n" },
        { "changing a project's rule",
            [](PlacementUndoTest& t, DatabaseMutator& m) -> kit::Status {
                (void)m.setProjectPredicate(t.a, Predicate::compare(Predicate::Field::url, Predicate::Operator::contains, "a"));
                return m.setProjectPredicate(t.b, std::nullopt);
            },
            [](PlacementUndoTest& t, DatabaseMutator& m) { return m.renameProject(t.b1, "B1'"); },
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1' in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\n" },
        { "inserting a filter",
            [](PlacementUndoTest&, DatabaseMutator& m) { return insertedFilter(m, "New"); },
            [](PlacementUndoTest&, DatabaseMutator& m) { return insertedFilter(m, "Tracker's"); },
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\nfilter 4 Tracker's at 3\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\n" },
        { "deleting a filter",
            [](PlacementUndoTest&, DatabaseMutator& m) { return m.deleteFilter(1); },
            [](PlacementUndoTest&, DatabaseMutator& m) { return insertedFilter(m, "Tracker's"); },
            // It comes back with its id, place and rule.
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\nfilter 3 Tracker's at 2\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\n" },
        { "editing filters",
            [](PlacementUndoTest&, DatabaseMutator& m) -> kit::Status {
                (void)m.setFilterPredicate(1, std::nullopt);
                (void)m.setFilterPredicate(2, Predicate::compare(Predicate::Field::url, Predicate::Operator::beginsWith, "https"));
                return m.renameFilter(2, "Browsing");
            },
            [](PlacementUndoTest&, DatabaseMutator& m) { return insertedFilter(m, "Tracker's"); },
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\nfilter 3 Tracker's at 2\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\n" },
        { "moving a filter",
            [](PlacementUndoTest&, DatabaseMutator& m) { return m.moveFilter(2, 0); },
            [](PlacementUndoTest&, DatabaseMutator& m) { return insertedFilter(m, "Tracker's"); },
            "filter 1 Mail at 0 rule bundleIdentifier == \"com.apple.mail\"\nfilter 2 Web at 1\nfilter 3 Tracker's at 2\n"
            "project 1 A in - at 0/0\nproject 2 B in - at 1/1 rule windowTitle CONTAINS \"b\"\nproject 3 B1 in 2 at 0/2\n"
            "project 4 Zulu in 1 at 0/3\nproject 5 Alpha in 1 at 1/4\nproject 6 T in - at 2/0 team 1\n" },
    };
    return cases;
}

class PlacementUndoTableTest : public PlacementUndoTest, public ::testing::WithParamInterface<std::size_t> { };

TEST_P(PlacementUndoTableTest, UndoPutsBackWhatTheMutationMovedOrEditedAndLeavesTheTrackersRowsAlone)
{
    auto const& c = placementCases()[GetParam()];
    SCOPED_TRACE(c.name);
    auto before = places();
    mutateOrFail([&](DatabaseMutator& m) { return c.change(*this, m); });
    ASSERT_EQ(undo->undoCount(), 1u);
    EXPECT_NE(places(), before) << "the change must change something";
    trackerMutates([&](DatabaseMutator& m) { return c.trackerWrites(*this, m); });
    auto afterChange = places();

    undo->undo();
    EXPECT_EQ(places(), c.afterUndo);
    EXPECT_EQ(presentedErrorCount(), 0u);
    ASSERT_TRUE(undo->canRedo());

    undo->redo();
    EXPECT_EQ(places(), afterChange);
    EXPECT_TRUE(undo->canUndo());
}

INSTANTIATE_TEST_SUITE_P(EachChange, PlacementUndoTableTest, ::testing::Range<std::size_t>(0, placementCases().size()));

TEST_F(PlacementUndoTest, AMovedProjectStaysWhereItIsWhenItMovedSinceOrItsOldPlaceIsGone)
{
    struct Case {
        std::string name;
        std::function<kit::Status(DatabaseMutator&)> trackerWrites;
    };
    std::vector<Case> const cases {
        { "moved again since", [&](DatabaseMutator& m) { return m.moveProject(b1, std::nullopt); } },
        // B now lies under B1: putting B1 back under B would make a cycle.
        { "old parent moved inside it", [&](DatabaseMutator& m) { return m.moveProject(b, b1); } },
        { "old parent deleted", [&](DatabaseMutator& m) { return m.deleteProject(b); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        undo->removeAllActions();
        ErrorLogger::sharedInstance().resetForTesting();
        mutateOrFail([&](DatabaseMutator& m) { return m.moveProject(b1, a); });
        trackerMutates(c.trackerWrites);
        auto before = places();
        undo->undo();
        EXPECT_EQ(places(), before);
        EXPECT_EQ(presentedErrorCount(), 1u) << "says that nothing was changed";
        EXPECT_FALSE(undo->canRedo());
        // Put the rows back for the next case (the last one deletes B).
        if (c.name != cases.back().name) {
            trackerMutates([&](DatabaseMutator& m) -> kit::Status {
                (void)m.moveProject(b, std::nullopt);
                return m.moveProject(b1, b);
            });
        }
    }
}

TEST_F(DatabaseUndoTest, AProjectsColourAndRatingComeBackOnUndo)
{
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        if (auto colored = m.setProjectColor(a, "#112233"); !colored)
            return colored;
        return m.setProjectProductivityScore(a, 0.5);
    });
    undo->undo();
    auto project = Project::fetch(*db, a);
    ASSERT_TRUE(project.ok() && project->has_value());
    EXPECT_EQ((*project)->color, std::nullopt);
    EXPECT_EQ((*project)->productivityScore, 0);
    undo->redo();
    project = Project::fetch(*db, a);
    ASSERT_TRUE(project.ok() && project->has_value());
    EXPECT_EQ((*project)->color, "#112233");
    EXPECT_EQ((*project)->productivityScore, 0.5);
}

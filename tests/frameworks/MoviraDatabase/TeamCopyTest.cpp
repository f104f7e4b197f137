#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UndoManager.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

using Merge = DatabaseMutator::MergeWithExisting;

// Private projects Client (rule, archived child Old) with Website and Old, and Admin; a team
// with its project "client" (another case) holding "WEBSITE"; activities and entries on each.
class TeamCopyTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        auto application = makeApplication();
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            team = *m.insertTeam("Acme");
            membership = *m.insertTeamMembership(team, TeamMembership::kOwnerRole);
            client = m.insertProject({ .title = "Client", .predicate = Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::contains, "client") })->id;
            website = m.insertProject({ .title = "Website", .parentID = client })->id;
            old = m.insertProject({ .title = "Old", .parentID = client })->id;
            (void)m.setProjectArchived(old, true);
            admin = m.insertProject({ .title = "Admin" })->id;
            teamClient = m.insertProject({ .title = "client", .membershipID = membership })->id;
            (void)m.insertProject({ .title = "WEBSITE", .parentID = teamClient });
            for (auto project : { client, website, old, admin })
                (void)m.insertAppActivity({ .start = kit::Date(0), .end = kit::Date(10), .applicationID = application, .projectID = project });
            (void)m.insertTaskActivity({ .start = kit::Date(0), .end = kit::Date(10), .projectID = website });
            (void)m.insertTaskActivity({ .start = kit::Date(0), .end = kit::Date(10), .projectID = website, .deletedDate = kit::Date(20) });
            return {};
        });
    }

    TeamMembership owner() { return **TeamMembership::fetch(*db, membership); }

    // Every project with its list and rule order, and where every activity and entry is.
    std::string describe()
    {
        std::string text;
        auto status = db->read([&](SQLiteConnection& connection) -> kit::Status {
            return connection.query(
                "SELECT 'project ' || id || ' ' || title || ' in ' || ifnull(parent_id, '-') || ifnull(' team ' || membership_id, '')"
                " || ' at ' || rule_list_position || iif(is_archived, ' archived', '') || ifnull(' rule ' || predicate, '') FROM projects"
                " UNION ALL SELECT 'activity ' || id || ' -> ' || ifnull(project_id, '-') FROM app_activities"
                " UNION ALL SELECT 'entry ' || id || ' -> ' || ifnull(project_id, '-') FROM time_entries ORDER BY 1",
                {}, [&](SQLiteRow const& row) { text += row.text(0) + "\n"; });
        });
        EXPECT_TRUE(status.ok());
        return text;
    }

    std::map<std::int64_t, std::int64_t> copy(std::vector<std::int64_t> const& ids, Merge merge)
    {
        std::map<std::int64_t, std::int64_t> copies;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto copied = m.copyPrivateProjects(ids, owner(), merge);
            if (!copied)
                return copied.error();
            copies = *copied;
            return {};
        });
        return copies;
    }

    std::int64_t team = 0, membership = 0, client = 0, website = 0, old = 0, admin = 0, teamClient = 0;
};

}

TEST_F(TeamCopyTest, CopiesTheProjectsWithTheirSubprojectsIntoTheTeamAndMovesTheirRowsToTheCopies)
{
    // Website comes along with Client once, though it is selected too.
    auto copies = copy({ website, client, admin }, Merge::No);
    EXPECT_EQ(copies, (std::map<std::int64_t, std::int64_t> { { client, 7 }, { website, 8 }, { old, 9 }, { admin, 10 } }));
    // The originals stay as they were; the copies keep their rules, archived flags and rule
    // order among themselves, above the team's own rules.
    EXPECT_EQ(describe(),
        "activity 1 -> 7\nactivity 2 -> 8\nactivity 3 -> 9\nactivity 4 -> 10\nentry 1 -> 8\nentry 2 -> 8\n"
        "project 1 Client in - at 0 rule windowTitle CONTAINS \"client\"\nproject 10 Admin in - team 1 at 5\n"
        "project 2 Website in 1 at 1\nproject 3 Old in 1 at 2 archived\nproject 4 Admin in - at 3\n"
        "project 5 client in - team 1 at 0\nproject 6 WEBSITE in 5 team 1 at 1\n"
        "project 7 Client in - team 1 at 2 rule windowTitle CONTAINS \"client\"\nproject 8 Website in 7 team 1 at 3\n"
        "project 9 Old in 7 team 1 at 4 archived\n");
}

TEST_F(TeamCopyTest, MergingTakesTheTeamsProjectOfTheSameTitleUnderTheSameParent)
{
    auto copies = copy({ client }, Merge::Yes);
    // "client" and "WEBSITE" take the places of Client and Website; Old has no match and is copied.
    EXPECT_EQ(copies, (std::map<std::int64_t, std::int64_t> { { client, teamClient }, { website, 6 }, { old, 7 } }));
    EXPECT_EQ(describe(),
        "activity 1 -> 5\nactivity 2 -> 6\nactivity 3 -> 7\nactivity 4 -> 4\nentry 1 -> 6\nentry 2 -> 6\n"
        "project 1 Client in - at 0 rule windowTitle CONTAINS \"client\"\n"
        "project 2 Website in 1 at 1\nproject 3 Old in 1 at 2 archived\nproject 4 Admin in - at 3\n"
        "project 5 client in - team 1 at 0\nproject 6 WEBSITE in 5 team 1 at 1\nproject 7 Old in 5 team 1 at 2 archived\n");

    // Two private projects of one title become one team project.
    auto secondAdmin = insertProject({ .title = "admin" });
    auto merged = copy({ admin, secondAdmin }, Merge::Yes);
    EXPECT_EQ(merged.at(admin), merged.at(secondAdmin));

    // Without merging, a second copy of the same projects is made.
    auto again = copy({ admin }, Merge::No);
    auto second = copy({ admin }, Merge::No);
    EXPECT_NE(again.at(admin), second.at(admin));
}

TEST_F(TeamCopyTest, AMembershipThatMayNotEditTheTeamsProjectsIsRefusedAndNothingChanges)
{
    struct Case {
        std::string role;
        bool permitted;
    };
    std::vector<Case> const cases {
        { TeamMembership::kOwnerRole, true },
        { TeamMembership::kAdminRole, true },
        { TeamMembership::kMemberRole, false },
        { TeamMembership::kViewerRole, false },
        { "guest", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.role);
        std::int64_t other = 0;
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            other = *m.insertTeamMembership(team, c.role);
            return {};
        });
        auto before = describe();
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto copied = m.copyPrivateProjects({ admin }, **TeamMembership::fetch(m, other), Merge::No);
            // Even a body that drops the refusal applies nothing.
            (void)copied;
            return {};
        });
        EXPECT_EQ(status.ok(), c.permitted);
        if (c.permitted) {
            EXPECT_NE(describe(), before);
            continue;
        }
        EXPECT_EQ(status.error().code, EntityMutation::kPermissionDeniedCode);
        EXPECT_NE(status.error().message.find("“Acme”"), std::string::npos) << status.error().message;
        EXPECT_EQ(describe(), before);
    }
}

TEST_F(TeamCopyTest, ATeamProjectAGoneProjectOrAGoneMembershipFailsTheWholeCopy)
{
    auto before = describe();
    auto gone = owner();
    gone.id = 99;
    struct Case {
        std::string name;
        std::vector<std::int64_t> ids;
        TeamMembership membership;
        std::string message;
    };
    std::vector<Case> const cases {
        { "team project", { admin, teamClient }, owner(), "already belongs to a team" },
        { "gone project", { admin, 99 }, owner(), "no longer exists" },
        { "gone membership", { admin }, gone, "no longer a member" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto copied = m.copyPrivateProjects(c.ids, c.membership, Merge::No);
            return copied ? kit::Status() : copied.error();
        });
        ASSERT_FALSE(status.ok());
        EXPECT_NE(status.error().message.find(c.message), std::string::npos) << status.error().message;
        EXPECT_EQ(describe(), before);
    }
}

TEST_F(TeamCopyTest, UndoTakesTheRowsBackToTheOriginalsAndRemovesTheCopiesAndRedoCopiesAgain)
{
    kit::RunLoop::main().bindToCurrentThread();
    auto undo = db->undoManager();
    auto tracker = *PotentiallyMutableDatabase::open(db->path());
    auto before = describe();
    copy({ client }, Merge::Yes);
    auto afterCopy = describe();
    ASSERT_EQ(undo->undoCount(), 1u);
    // The tracker records a new activity in the copied Old meanwhile; undo leaves it unassigned
    // with the copy gone, and keeps the other rows where the copy put them back.
    ASSERT_TRUE(tracker->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertAppActivity({ .start = kit::Date(30), .end = kit::Date(40), .applicationID = 1, .projectID = 7 });
        return inserted ? kit::Status() : inserted.error();
    }).ok());

    auto withActivity = [](std::string text, std::string const& line) {
        return text.insert(text.find("entry 1"), line);
    };
    undo->undo();
    EXPECT_EQ(describe(), withActivity(before, "activity 5 -> -\n")) << "the merged team projects stay; only the copy goes";
    EXPECT_EQ(ErrorLogger::sharedInstance().presentedErrors().size(), 0u);

    // The copy comes back with its id, and with the tracker's activity that lost it.
    undo->redo();
    EXPECT_EQ(describe(), withActivity(afterCopy, "activity 5 -> 7\n"));
}

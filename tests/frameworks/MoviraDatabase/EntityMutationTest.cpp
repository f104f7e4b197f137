#include "frameworks/MoviraDatabase/EntityMutation.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

// A team list with one project (with a rule) and a private list with one, an entry and an
// activity in each.
class EntityMutationTest : public DatabaseTest {
protected:
    void makeData(std::string const& role)
    {
        if (!application)
            application = makeApplication();
        mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
            auto team = m.insertTeam("Studio");
            if (!team)
                return team.error();
            auto membership = m.insertTeamMembership(*team, role);
            if (!membership)
                return membership.error();
            membershipID = *membership;
            auto teamProject = m.insertProject({ .title = "Client", .membershipID = membershipID, .predicate = Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::contains, "a") });
            auto otherTeamProject = m.insertProject({ .title = "Client B", .membershipID = membershipID, .predicate = Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::contains, "b") });
            auto privateProject = m.insertProject({ .title = "Mine" });
            if (!teamProject || !privateProject || !otherTeamProject)
                return kit::Error("no projects");
            teamProjectRow = *teamProject;
            otherTeamProjectID = otherTeamProject->id;
            privateProjectRow = *privateProject;
            for (auto project : { teamProject->id, privateProject->id }) {
                auto entry = m.insertTaskActivity({ .start = kit::Date(0), .end = kit::Date(60), .title = "Call", .projectID = project });
                auto activity = m.insertAppActivity({ .start = kit::Date(0), .end = kit::Date(60), .applicationID = application, .projectID = project });
                if (!entry || !activity)
                    return kit::Error("no rows");
                (project == teamProject->id ? teamEntryID : privateEntryID) = entry->id;
                (project == teamProject->id ? teamActivityID : privateActivityID) = activity->id;
            }
            return {};
        });
    }

    // What the mutations could change, as one text.
    std::string snapshot()
    {
        std::string text;
        auto status = db->read([&](SQLiteConnection& connection) -> kit::Status {
            return connection.query("SELECT 'p', id, title, is_archived, rule_list_position,"
                                    " ifnull(color, '') || ' ' || productivity_score || ' ' || ifnull(predicate, '') FROM projects"
                                    " UNION ALL SELECT 'e', id, ifnull(title, ''), ifnull(project_id, 0), 0, ifnull(deleted_date, '') FROM time_entries"
                                    " UNION ALL SELECT 'a', id, '', ifnull(project_id, 0), 0, '' FROM app_activities"
                                    " UNION ALL SELECT 'f', id, title, 0, 0, ifnull(predicate, '') FROM filters",
                {}, [&](SQLiteRow const& row) {
                    text += row.text(0) + " " + std::to_string(row.integer(1)) + " " + row.text(2) + " " + std::to_string(row.integer(3))
                        + " " + std::to_string(row.integer(4)) + " " + row.text(5) + "\n";
                });
        });
        EXPECT_TRUE(status.ok());
        return text;
    }

    kit::Status run(AnyEntityMutation const& mutation)
    {
        return db->mutate([&](DatabaseMutator& m) { return m.applyAny({ mutation }); });
    }

public:
    std::int64_t application = 0;
    std::int64_t membershipID = 0;
    Project teamProjectRow;
    Project privateProjectRow;
    std::int64_t otherTeamProjectID = 0;
    std::int64_t teamEntryID = 0, privateEntryID = 0, teamActivityID = 0, privateActivityID = 0;
};

struct Case {
    std::string name;
    std::string role;
    std::function<AnyEntityMutation(EntityMutationTest const&)> make;
    bool permitted;
};

}

TEST_F(EntityMutationTest, AMutationTheMembershipDoesNotPermitIsRefusedAndChangesNothing)
{
    using Self = EntityMutationTest;
    auto teamTitle = [](Self const& t) -> AnyEntityMutation { return Project::SetTitle("Renamed", t.teamProjectRow); };
    auto privateTitle = [](Self const& t) -> AnyEntityMutation { return Project::SetTitle("Renamed", t.privateProjectRow); };
    auto archive = [](Self const& t) -> AnyEntityMutation { return Project::SetIsArchived(true, t.teamProjectRow); };
    auto ruleOrder = [](Self const& t) -> AnyEntityMutation {
        // From the bottom of the team's rule order to its top.
        return Project::MoveToRuleListPosition(1, { t.teamProjectRow.id }, t.membershipID);
    };
    auto entryTitle = [](Self const& t) -> AnyEntityMutation { return TaskActivity::SetTitle("New", { t.teamEntryID }); };
    auto privateEntryTitle = [](Self const& t) -> AnyEntityMutation { return TaskActivity::SetTitle("New", { t.privateEntryID }); };
    auto entryIntoTeam = [](Self const& t) -> AnyEntityMutation {
        return TaskActivity::SetProjectID(t.teamProjectRow.id, { t.privateEntryID });
    };
    auto activityOutOfTeam = [](Self const& t) -> AnyEntityMutation { return AppActivity::SetProjectID(std::nullopt, { t.teamActivityID }); };
    auto privateActivity = [](Self const& t) -> AnyEntityMutation {
        return AppActivity::SetProjectID(std::nullopt, { t.privateActivityID });
    };
    auto recolour = [](Self const& t) -> AnyEntityMutation { return Project::SetColor("#336699", t.teamProjectRow); };
    auto rate = [](Self const& t) -> AnyEntityMutation { return Project::SetProductivityScore(-0.5, t.teamProjectRow); };
    auto ratePrivate = [](Self const& t) -> AnyEntityMutation { return Project::SetProductivityScore(1, t.privateProjectRow); };
    auto rule = [](Self const& t) -> AnyEntityMutation {
        return Project::SetPredicate(Predicate::compare(Predicate::Field::url, Predicate::Operator::contains, "x"), t.teamProjectRow);
    };
    using Kind = BatchDeletable::Kind;
    auto deleteTeamProject = [](Self const& t) -> AnyEntityMutation {
        return BatchDeletable::Delete({ { Kind::project, t.teamProjectRow.id } }, kit::Date(500));
    };
    auto deleteTeamEntry = [](Self const& t) -> AnyEntityMutation {
        return BatchDeletable::Delete({ { Kind::taskActivity, t.teamEntryID } }, kit::Date(500));
    };
    auto deleteTeamActivity = [](Self const& t) -> AnyEntityMutation {
        return BatchDeletable::Delete({ { Kind::appActivity, t.teamActivityID } }, kit::Date(500));
    };
    // The private rows alone would be permitted; the team project among them is not.
    auto deleteMixed = [](Self const& t) -> AnyEntityMutation {
        return BatchDeletable::Delete({ { Kind::taskActivity, t.privateEntryID }, { Kind::appActivity, t.privateActivityID },
                                          { Kind::project, t.privateProjectRow.id }, { Kind::project, t.teamProjectRow.id } },
            kit::Date(500));
    };
    auto deletePrivate = [](Self const& t) -> AnyEntityMutation {
        return BatchDeletable::Delete({ { Kind::taskActivity, t.privateEntryID }, { Kind::project, t.privateProjectRow.id } }, kit::Date(500));
    };

    std::vector<Case> const cases {
        { "admin renames a team project", "admin", teamTitle, true },
        { "member renames a team project", "member", teamTitle, false },
        { "viewer renames a private project", "viewer", privateTitle, true },
        { "member archives a team project (personal)", "member", archive, true },
        { "viewer archives a team project (personal)", "viewer", archive, true },
        { "owner reorders the team's rules", "owner", ruleOrder, true },
        { "member reorders the team's rules", "member", ruleOrder, false },
        { "member retitles an entry of a team project", "member", entryTitle, true },
        { "viewer retitles an entry of a team project", "viewer", entryTitle, false },
        { "viewer retitles a private entry", "viewer", privateEntryTitle, true },
        { "viewer moves an entry into a team project", "viewer", entryIntoTeam, false },
        { "member moves an entry into a team project", "member", entryIntoTeam, true },
        { "viewer takes an activity out of a team project", "viewer", activityOutOfTeam, false },
        { "viewer unassigns a private activity", "viewer", privateActivity, true },
        { "admin recolours a team project", "admin", recolour, true },
        { "member recolours a team project", "member", recolour, false },
        { "member rates a team project", "member", rate, false },
        { "viewer rates a private project", "viewer", ratePrivate, true },
        { "owner changes a team project's rule", "owner", rule, true },
        { "member changes a team project's rule", "member", rule, false },
        { "admin deletes a team project", "admin", deleteTeamProject, true },
        { "member deletes a team project", "member", deleteTeamProject, false },
        { "member deletes an entry of a team project", "member", deleteTeamEntry, true },
        { "viewer deletes an entry of a team project", "viewer", deleteTeamEntry, false },
        { "viewer deletes an activity of a team project", "viewer", deleteTeamActivity, false },
        { "member deletes private rows with a team project", "member", deleteMixed, false },
        { "viewer deletes private rows", "viewer", deletePrivate, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a team, projects and rows of its own in the same file.
        makeData(c.role);
        auto before = snapshot();
        auto result = run(c.make(*this));
        EXPECT_EQ(result.ok(), c.permitted);
        if (c.permitted) {
            EXPECT_NE(snapshot(), before);
            continue;
        }
        EXPECT_EQ(result.error().code, EntityMutation::kPermissionDeniedCode);
        EXPECT_NE(result.error().message.find("“Studio”"), std::string::npos) << result.error().message;
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(EntityMutationTest, ARefusalLaterInTheListRollsBackTheMutationsBeforeIt)
{
    makeData("member");
    auto before = snapshot();
    auto result = db->mutate([&](DatabaseMutator& m) {
        return m.applyAny({ TaskActivity::SetTitle("Allowed", { teamEntryID }), Project::SetTitle("Refused", teamProjectRow) });
    });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(snapshot(), before);
}

TEST_F(EntityMutationTest, AMembershipThatIsGoneGrantsNothing)
{
    makeData("owner");
    auto result = db->mutate([&](DatabaseMutator& m) {
        // A rule move naming a list the user is no longer a member of.
        return m.applyAny({ Project::MoveToRuleListPosition(0, {}, membershipID + 100) });
    });
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().code, EntityMutation::kPermissionDeniedCode);
}

TEST_F(EntityMutationTest, ADroppedRefusalStillRollsBackTheMutation)
{
    makeData("member");
    auto before = snapshot();
    auto result = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        (void)Project::SetTitle("Refused", teamProjectRow).enforcePermissionsAndApply(m);
        return m.setTitleOfTaskActivities({ privateEntryID }, "Changed");
    });
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(snapshot(), before);
}

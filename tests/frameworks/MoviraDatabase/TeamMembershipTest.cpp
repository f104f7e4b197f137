#include "frameworks/MoviraDatabase/TeamMembership.h"

#include <gtest/gtest.h>

#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;
using Permission = TeamMembership::Permission;
using ScopeableOperation = TeamMembership::ScopeableOperation;

TEST(TeamMembershipTest, TheRoleDecidesEachPermission)
{
    struct Case {
        std::string role;
        bool view, editProjects, trackTime, manageTeam;
    };
    std::vector<Case> const cases {
        { "owner", true, true, true, true },
        { "admin", true, true, true, true },
        { "member", true, false, true, false },
        { "viewer", true, false, false, false },
        { "Owner", true, false, false, false }, // roles are matched exactly
        { "", true, false, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.role);
        TeamMembership membership { .id = 1, .teamID = 1, .teamTitle = "Studio", .role = c.role };
        EXPECT_EQ(membership.hasPermission(Permission::viewTeamData), c.view);
        EXPECT_EQ(membership.hasPermission(Permission::editProjects), c.editProjects);
        EXPECT_EQ(membership.hasPermission(Permission::trackTime), c.trackTime);
        EXPECT_EQ(membership.hasPermission(Permission::manageTeam), c.manageTeam);
        EXPECT_EQ(membership.hasPermission(static_cast<Permission>(1)), c.editProjects);
    }
}

TEST(TeamMembershipTest, OnlyArchivingIsEachMembersOwn)
{
    TeamMembership membership { .role = "member" };
    EXPECT_TRUE(membership.isOperationShared(ScopeableOperation::editProjects));
    EXPECT_TRUE(membership.isOperationShared(ScopeableOperation::changeRuleOrder));
    EXPECT_FALSE(membership.isOperationShared(ScopeableOperation::archiveProjects));
}

class TeamMembershipFetchTest : public DatabaseTest { };

TEST_F(TeamMembershipFetchTest, FetchFindsAMembershipWithItsTeamAndNothingForAnUnknownID)
{
    std::int64_t membershipID = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto team = m.insertTeam("Studio");
        if (!team)
            return team.error();
        auto membership = m.insertTeamMembership(*team, "admin");
        if (!membership)
            return membership.error();
        membershipID = *membership;
        return {};
    });
    auto found = TeamMembership::fetch(*db, membershipID);
    ASSERT_TRUE(found.ok());
    ASSERT_TRUE(found->has_value());
    EXPECT_EQ((*found)->teamTitle, "Studio");
    EXPECT_EQ((*found)->role, "admin");
    auto missing = TeamMembership::fetch(*db, membershipID + 1);
    ASSERT_TRUE(missing.ok());
    EXPECT_FALSE(missing->has_value());
}

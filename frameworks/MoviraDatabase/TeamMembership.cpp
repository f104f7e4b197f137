#include "frameworks/MoviraDatabase/TeamMembership.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

namespace {

constexpr auto kSelectMemberships = "SELECT team_memberships.id, teams.id, teams.title, team_memberships.role"
                                    " FROM team_memberships JOIN teams ON teams.id = team_memberships.team_id";

TeamMembership membershipFromRow(SQLiteRow const& row)
{
    return { .id = row.integer(0), .teamID = row.integer(1), .teamTitle = row.text(2), .role = row.text(3) };
}

}

bool TeamMembership::hasPermission(Permission permission) const
{
    if (role == kOwnerRole || role == kAdminRole)
        return true;
    if (role == kMemberRole)
        return permission == Permission::viewTeamData || permission == Permission::trackTime;
    return permission == Permission::viewTeamData;
}

bool TeamMembership::isOperationShared(ScopeableOperation operation) const
{
    return operation != ScopeableOperation::archiveProjects;
}

kit::Result<std::vector<TeamMembership>> TeamMembership::fetchAll(DatabaseReader const& db)
{
    std::vector<TeamMembership> all;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query(std::string(kSelectMemberships) + " ORDER BY teams.title, team_memberships.id", {},
            [&](SQLiteRow const& row) { all.push_back(membershipFromRow(row)); });
    });
    if (!status)
        return status.error();
    return all;
}

kit::Result<std::optional<TeamMembership>> TeamMembership::fetch(DatabaseReader const& db, std::int64_t id)
{
    std::optional<TeamMembership> found;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query(std::string(kSelectMemberships) + " WHERE team_memberships.id = ?1", { id },
            [&](SQLiteRow const& row) { found = membershipFromRow(row); });
    });
    if (!status)
        return status.error();
    return found;
}

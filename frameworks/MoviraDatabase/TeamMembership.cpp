#include "frameworks/MoviraDatabase/TeamMembership.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

kit::Result<std::vector<TeamMembership>> TeamMembership::fetchAll(DatabaseReader const& db)
{
    std::vector<TeamMembership> all;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT team_memberships.id, teams.id, teams.title, team_memberships.role"
                                " FROM team_memberships JOIN teams ON teams.id = team_memberships.team_id"
                                " ORDER BY teams.title, team_memberships.id",
            {}, [&](SQLiteRow const& row) {
                all.push_back({ .id = row.integer(0), .teamID = row.integer(1), .teamTitle = row.text(2), .role = row.text(3) });
            });
    });
    if (!status)
        return status.error();
    return all;
}

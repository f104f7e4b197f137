#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"

class DatabaseReader;

// A team the user belongs to, and the user's membership in it: the membership is what team
// projects hang on (their `membershipID`), and its role is kept as the team service gives it.
// The role alone decides what the member may change; there is no server, so the table of
// roles below is the whole of the team rules.
struct TeamMembership {
    static constexpr auto kDidChangePropertiesNotification = "TeamMembership.DidChangePropertiesNotification";

    // The roles the team service hands out. Any other text grants viewing only.
    static constexpr auto kOwnerRole = "owner";
    static constexpr auto kAdminRole = "admin";
    static constexpr auto kMemberRole = "member";
    static constexpr auto kViewerRole = "viewer";

    // What a member may do in the team. The raw values are what callers ask with.
    enum class Permission : int {
        viewTeamData = 0,
        // Change the team's projects: add, rename, edit, archive, delete, and their rule order.
        editProjects = 1,
        // Assign one's own activities and time entries to the team's projects, and change those.
        trackTime = 2,
        manageTeam = 3,
    };
    // Changes whose effect every member of the team sees (shared), rather than the member alone.
    enum class ScopeableOperation : int {
        editProjects = 0,
        changeRuleOrder = 1,
        archiveProjects = 2,
    };

    std::int64_t id = 0;
    std::int64_t teamID = 0;
    std::string teamTitle {};
    std::string role {};

    bool operator==(TeamMembership const&) const = default;

    bool hasPermission(Permission permission) const;
    // Archiving is the member's own view of the team's list; every other operation is shared.
    bool isOperationShared(ScopeableOperation operation) const;

    // Every membership, by team title, then id.
    static kit::Result<std::vector<TeamMembership>> fetchAll(DatabaseReader const& db);
    static kit::Result<std::optional<TeamMembership>> fetch(DatabaseReader const& db, std::int64_t id);
};

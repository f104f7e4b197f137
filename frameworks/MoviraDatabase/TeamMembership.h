#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"

class DatabaseReader;

// A team the user belongs to, and the user's membership in it: the membership is what team
// projects hang on (their `membershipID`), and its role is kept as the team service gives it.
struct TeamMembership {
    static constexpr auto kDidChangePropertiesNotification = "TeamMembership.DidChangePropertiesNotification";

    std::int64_t id = 0;
    std::int64_t teamID = 0;
    std::string teamTitle {};
    std::string role {};

    bool operator==(TeamMembership const&) const = default;

    // Every membership, by team title, then id.
    static kit::Result<std::vector<TeamMembership>> fetchAll(DatabaseReader const& db);
};

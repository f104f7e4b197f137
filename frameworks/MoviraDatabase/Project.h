#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"

class DatabaseReader;
struct ProjectTree;

// A project of the user's tree: its parent (none at the top), its place among its siblings,
// its colour ("#RRGGBB", none for the default), how productive time on it counts (-1 to 1),
// and whether it is archived or was made as sample data.
struct Project {
    std::int64_t id = 0;
    std::optional<std::int64_t> parentID {};
    std::int64_t order = 0;
    std::string title {};
    std::optional<std::string> color {};
    double productivityScore = 0;
    bool isArchived = false;
    bool isSample = false;

    bool operator==(Project const&) const = default;

    static kit::Result<std::optional<Project>> fetch(DatabaseReader const& db, std::int64_t id);
    // Every project, the top level first, siblings in their order.
    static kit::Result<std::vector<Project>> fetchAll(DatabaseReader const& db);
    static kit::Result<ProjectTree> fetchTree(DatabaseReader const& db);
    // How many projects are stored, archived ones included.
    static kit::Result<std::int64_t> count(DatabaseReader const& db);
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Result.h"

class DatabaseReader;
struct ProjectTree;

// Extra named texts that a project or filter carries for the main program (its editor's fields),
// kept in the order they were given.
using PropertyBag = std::vector<std::pair<std::string, std::string>>;

// A project of the user's tree: its parent (none at the top), its place among its siblings,
// its colour ("#RRGGBB", none for the default), how productive time on it counts (-1 to 1),
// and whether it is archived or was made as sample data. A project belongs to the user's
// private list (no membership) or to a team's; its rule (a predicate in the rule language's text
// form) assigns activities to it, tried in the order of the rule-list positions of its list.
struct Project {
    static constexpr auto kDidChangePropertiesNotification = "Project.DidChangePropertiesNotification";

    std::int64_t id = 0;
    std::optional<std::int64_t> parentID {};
    std::int64_t order = 0;
    std::string title {};
    std::optional<std::string> color {};
    double productivityScore = 0;
    bool isArchived = false;
    bool isSample = false;
    std::optional<std::int64_t> membershipID {};
    std::optional<std::string> predicate {};
    std::int64_t ruleListPosition = 0;
    PropertyBag propertyBag {};

    // The number of rules joined by OR at the top of the predicate (0 without one).
    int predicateRuleCount() const;
    bool operator==(Project const&) const = default;

    static kit::Result<std::optional<Project>> fetch(DatabaseReader const& db, std::int64_t id);
    // Every project, the top level first, siblings in their order.
    static kit::Result<std::vector<Project>> fetchAll(DatabaseReader const& db);
    static kit::Result<ProjectTree> fetchTree(DatabaseReader const& db);
    // How many projects are stored, archived ones included.
    static kit::Result<std::int64_t> count(DatabaseReader const& db);

    // Mutations of these entities (EntityMutation.h).
    struct SetTitle;
    struct SetColor;
    struct SetProductivityScore;
    struct SetPredicate;
    struct SetIsArchived;
    struct MoveToRuleListPosition;
};

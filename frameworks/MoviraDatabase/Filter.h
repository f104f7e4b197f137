#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/Project.h"
#include "kit/foundation/Result.h"

class DatabaseReader;

// A stored search of the grouping list: a title, a predicate in the rule language's text form
// that picks the activities it shows, its place in the list, and its property bag.
struct Filter {
    static constexpr auto kDidChangePropertiesNotification = "Filter.DidChangePropertiesNotification";

    std::int64_t id = 0;
    std::string title {};
    std::optional<std::string> predicate {};
    std::int64_t order = 0;
    bool isSample = false;
    PropertyBag propertyBag {};

    bool operator==(Filter const&) const = default;

    static kit::Result<std::optional<Filter>> fetch(DatabaseReader const& db, std::int64_t id);
    // Every filter in its order.
    static kit::Result<std::vector<Filter>> fetchAll(DatabaseReader const& db);

    // Mutations of these entities (EntityMutation.h).
    struct SetTitle;
    struct SetPredicate;
};

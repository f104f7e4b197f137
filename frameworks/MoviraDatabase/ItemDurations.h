#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

// Time per element of a grouping, in seconds: per project by its id, the time assigned to no
// project, and other aggregates by name; with the total the durations were taken from.
struct ItemDurations {
    struct Item {
        enum class Kind { project, unassigned, other };
        Kind kind = Kind::unassigned;
        std::int64_t projectID = 0;
        std::string name {};

        static Item project(std::int64_t id) { return { Kind::project, id, {} }; }
        static Item unassigned() { return { Kind::unassigned, 0, {} }; }
        static Item other(std::string name) { return { Kind::other, 0, std::move(name) }; }
        auto operator<=>(Item const&) const = default;
    };

    std::map<Item, double> concreteTimes {};
    double totalTime = 0;
    std::optional<double> unassignedTime {};

    double duration(Item const& item) const
    {
        auto found = concreteTimes.find(item);
        return found == concreteTimes.end() ? 0 : found->second;
    }
    bool operator==(ItemDurations const&) const = default;
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/Project.h"

// A project as lists and suggestions hand it around: the stored project it stands for, when it
// stands for one (a row such as "No Project" has none), and its title joined with its parents'
// ("Client › Website"), as the holders build it.
struct ProjectWrapper {
    std::optional<Project> backingEntity {};
    std::string joinedTitleChain {};

    std::optional<std::int64_t> projectID() const
    {
        return backingEntity ? std::optional<std::int64_t>(backingEntity->id) : std::nullopt;
    }
    std::optional<std::int64_t> membershipID() const { return backingEntity ? backingEntity->membershipID : std::nullopt; }
    bool operator==(ProjectWrapper const&) const = default;
};

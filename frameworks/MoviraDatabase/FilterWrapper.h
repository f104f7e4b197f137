#pragma once

#include <cstdint>
#include <optional>

#include "frameworks/MoviraDatabase/Filter.h"

// A filter as lists hand it around: the stored filter it stands for, when it stands for one.
struct FilterWrapper {
    std::optional<Filter> backingEntity {};

    std::optional<std::int64_t> filterID() const
    {
        return backingEntity ? std::optional<std::int64_t>(backingEntity->id) : std::nullopt;
    }
    bool operator==(FilterWrapper const&) const = default;
};

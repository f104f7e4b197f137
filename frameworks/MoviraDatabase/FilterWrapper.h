#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/Filter.h"
#include "kit/foundation/Localization.h"

// A filter as lists hand it around: the stored filter it stands for, when it stands for one.
struct FilterWrapper {
    std::optional<Filter> backingEntity {};

    // The filters button's title while no single filter is chosen.
    static std::string filtersButtonTitle() { return kit::localized("Filters", "Title of the filter button when no filter is selected."); }

    std::optional<std::int64_t> filterID() const
    {
        return backingEntity ? std::optional<std::int64_t>(backingEntity->id) : std::nullopt;
    }
    bool operator==(FilterWrapper const&) const = default;
};

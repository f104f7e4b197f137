#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Date.h"

// One integration the user set up: its kind ("com.apple.CallHistory", ...), the name shown for
// it, the version of its stored settings, whether it was made as sample data, and how its last
// update went.
struct IntegrationRecord {
    std::int64_t identifier = 0;
    std::string descriptorIdentifier {};
    std::string displayTitle {};
    std::int64_t version = 1;
    bool isSample = false;
    std::optional<kit::Date> lastUpdateDate {};
    // "updated", "unavailable", "permissionMissing" or "failed: <reason>".
    std::optional<std::string> lastUpdateOutcome {};

    bool operator==(IntegrationRecord const&) const = default;
};

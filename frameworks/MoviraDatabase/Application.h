#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"

class DatabaseReader;

// An application that activities were recorded in, identified by its bundle identifier and its
// executable (either may be missing, not both); the title is the name shown for it.
struct Application {
    static constexpr auto kDidChangePropertiesNotification = "Application.DidChangePropertiesNotification";

    std::int64_t id = 0;
    std::optional<std::string> bundleIdentifier {};
    std::optional<std::string> executable {};
    std::optional<std::string> title {};

    bool operator==(Application const&) const = default;

    static kit::Result<std::optional<Application>> fetch(DatabaseReader const& db, std::int64_t id);
    // Every application, by id.
    static kit::Result<std::vector<Application>> fetchAll(DatabaseReader const& db);
};

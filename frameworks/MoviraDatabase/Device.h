#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"

class DatabaseReader;

// A machine that recorded activities: a stable identifier (a UUID) and the name it had when it
// last wrote.
struct Device {
    static constexpr auto kDidChangePropertiesNotification = "Device.DidChangePropertiesNotification";

    std::int64_t id = 0;
    std::string identifier {};
    std::string name {};

    bool operator==(Device const&) const = default;

    // Every device, by id.
    static kit::Result<std::vector<Device>> fetchAll(DatabaseReader const& db);
};

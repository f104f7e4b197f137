#pragma once

#include <cstdint>
#include <string>

#include "frameworks/MoviraIntegrations/IntegrationRecord.h"
#include "kit/foundation/Result.h"

class PotentiallyMutableDatabase;

// Reads the outside source of one kind of integration (a call history, a reminders store) and
// brings the integration's data in the database up to date. A service exists only where its
// source does; the locator knows the ones this machine has.
class IntegrationService {
public:
    // The answers of permissionState.
    static constexpr std::uint8_t kPermissionGranted = 1;
    static constexpr std::uint8_t kPermissionMissing = 0;

    virtual ~IntegrationService() = default;
    virtual std::string descriptorIdentifier() const = 0;
    virtual std::uint8_t permissionState() const = 0;
    // Runs off the main thread.
    virtual kit::Status update(IntegrationRecord const& integration, PotentiallyMutableDatabase& db) = 0;
};

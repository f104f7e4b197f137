#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

class IntegrationServiceLocator;
class MoviraIntegrationsDatabaseAdapter;

// Brings integrations up to date in the background: after each sync (all of them) and when the
// user has just set one up (that one). Each integration is handed to the service of its kind;
// one without a service is unavailable, one whose service lacks permission is skipped, and the
// outcome is noted on the integration. The completion runs once, on a background thread, with a
// dictionary of the identifiers by outcome, {"updated": [...], "unavailable": [...],
// "permissionMissing": [...], "failed": [...], "missing": [...]} ("missing": asked for but not
// set up); it gets an error only when the integrations cannot be read at all.
class IntegrationsUpdater {
public:
    static constexpr auto kUpdatedKey = "updated";
    static constexpr auto kUnavailableKey = "unavailable";
    static constexpr auto kPermissionMissingKey = "permissionMissing";
    static constexpr auto kFailedKey = "failed";
    static constexpr auto kMissingKey = "missing";

    using Completion = std::function<void(kit::Result<kit::Value>)>;

    explicit IntegrationsUpdater(std::shared_ptr<MoviraIntegrationsDatabaseAdapter> moviraIntegrationsDatabaseAdapter);

    std::shared_ptr<MoviraIntegrationsDatabaseAdapter> const& adapter() const { return m_adapter; }
    void setServiceLocator(IntegrationServiceLocator* locator) { m_locator = locator; }

    // None updates every integration.
    void updateIntegrations(std::optional<std::set<std::int64_t>> identifiers, Completion completion);
    // The same work, now, on the calling thread.
    kit::Result<kit::Value> updateIntegrationsNow(std::optional<std::set<std::int64_t>> const& identifiers);

private:
    std::shared_ptr<MoviraIntegrationsDatabaseAdapter> m_adapter;
    IntegrationServiceLocator* m_locator;
};

#include "frameworks/MoviraIntegrations/IntegrationsUpdater.h"

#include <map>
#include <string>
#include <vector>

#include "frameworks/MoviraIntegrations/IntegrationService.h"
#include "frameworks/MoviraIntegrations/IntegrationServiceLocator.h"
#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"

IntegrationsUpdater::IntegrationsUpdater(std::shared_ptr<MoviraIntegrationsDatabaseAdapter> moviraIntegrationsDatabaseAdapter)
    : m_adapter(std::move(moviraIntegrationsDatabaseAdapter))
    , m_locator(&IntegrationServiceLocator::defaultLocator())
{
    KIT_ASSERT(m_adapter, "the integrations updater needs its database adapter");
}

void IntegrationsUpdater::updateIntegrations(std::optional<std::set<std::int64_t>> identifiers, Completion completion)
{
    // The work holds what it needs, so it finishes even when the caller drops the updater.
    auto adapter = m_adapter;
    auto* locator = m_locator;
    kit::DispatchQueue::global(kit::QualityOfService::Utility)
        .async([adapter, locator, identifiers = std::move(identifiers), completion = std::move(completion)] {
            IntegrationsUpdater updater(adapter);
            updater.setServiceLocator(locator);
            auto result = updater.updateIntegrationsNow(identifiers);
            if (completion)
                completion(std::move(result));
        });
}

kit::Result<kit::Value> IntegrationsUpdater::updateIntegrationsNow(std::optional<std::set<std::int64_t>> const& identifiers)
{
    auto integrations = m_adapter->integrations();
    if (!integrations)
        return integrations.error();

    std::map<std::string, kit::Value::Array> outcomes;
    for (auto key : { kUpdatedKey, kUnavailableKey, kPermissionMissingKey, kFailedKey, kMissingKey })
        outcomes[key] = {};
    std::set<std::int64_t> found;
    for (auto const& integration : *integrations) {
        if (identifiers && !identifiers->contains(integration.identifier))
            continue;
        found.insert(integration.identifier);
        std::string outcome;
        auto service = m_locator ? m_locator->service(integration.descriptorIdentifier) : nullptr;
        if (!service) {
            outcome = kUnavailableKey;
        } else if (service->permissionState() != IntegrationService::kPermissionGranted) {
            outcome = kPermissionMissingKey;
        } else if (!m_adapter->db()) {
            outcome = kUnavailableKey;
        } else if (auto updated = service->update(integration, *m_adapter->db()); !updated) {
            kit::logWarning("The integration \"{}\" could not be updated: {}", integration.displayTitle, updated.error().message);
            outcome = kFailedKey;
            if (auto noted = m_adapter->recordUpdate(integration.identifier, kit::Date::now(),
                    std::string(kFailedKey) + ": " + updated.error().message);
                !noted)
                kit::logWarning("The outcome of the update could not be noted: {}", noted.error().message);
            outcomes[outcome].emplace_back(integration.identifier);
            continue;
        } else {
            outcome = kUpdatedKey;
        }
        if (auto noted = m_adapter->recordUpdate(integration.identifier, kit::Date::now(), outcome); !noted)
            kit::logWarning("The outcome of the update could not be noted: {}", noted.error().message);
        outcomes[outcome].emplace_back(integration.identifier);
    }
    if (identifiers) {
        for (auto identifier : *identifiers) {
            if (!found.contains(identifier))
                outcomes[kMissingKey].emplace_back(identifier);
        }
    }
    kit::Value::Dictionary result;
    for (auto& [key, list] : outcomes)
        result[key] = std::move(list);
    return kit::Value(std::move(result));
}

#include "frameworks/MoviraIntegrations/IntegrationServiceLocator.h"

#include "frameworks/MoviraIntegrations/IntegrationService.h"

IntegrationServiceLocator& IntegrationServiceLocator::defaultLocator()
{
    static IntegrationServiceLocator locator;
    return locator;
}

void IntegrationServiceLocator::registerService(std::shared_ptr<IntegrationService> service)
{
    if (!service)
        return;
    std::lock_guard lock(m_mutex);
    m_services[service->descriptorIdentifier()] = std::move(service);
}

void IntegrationServiceLocator::removeService(std::string const& descriptorIdentifier)
{
    std::lock_guard lock(m_mutex);
    m_services.erase(descriptorIdentifier);
}

std::shared_ptr<IntegrationService> IntegrationServiceLocator::service(std::string const& descriptorIdentifier) const
{
    std::lock_guard lock(m_mutex);
    auto found = m_services.find(descriptorIdentifier);
    return found == m_services.end() ? nullptr : found->second;
}

void IntegrationServiceLocator::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    m_services.clear();
}

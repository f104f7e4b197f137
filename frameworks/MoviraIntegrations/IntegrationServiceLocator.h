#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

class IntegrationService;

// The integration services of this machine, by the kind they serve. None are built in: the
// sources of the known kinds (the desktop's reminders, screen time and call history) do not
// exist on this system, so their integrations report themselves unavailable until a service is
// registered. Thread-safe.
class IntegrationServiceLocator {
public:
    static IntegrationServiceLocator& defaultLocator();

    void registerService(std::shared_ptr<IntegrationService> service);
    void removeService(std::string const& descriptorIdentifier);
    std::shared_ptr<IntegrationService> service(std::string const& descriptorIdentifier) const;
    void resetForTesting();

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::shared_ptr<IntegrationService>> m_services;
};

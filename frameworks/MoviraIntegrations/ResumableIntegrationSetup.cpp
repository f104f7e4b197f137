#include "frameworks/MoviraIntegrations/ResumableIntegrationSetup.h"

#include <string>

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Value.h"

bool ResumableIntegrationSetup::hasPendingResumableIntegration()
{
    return MainAppPreferences::sharedInstance()->getString(kPendingIntegrationKey).has_value();
}

void ResumableIntegrationSetup::setPendingResumableIntegration(std::optional<IntegrationDescriptor> descriptor)
{
    auto const& preferences = MainAppPreferences::sharedInstance();
    if (!descriptor) {
        preferences->removeObject(kPendingIntegrationKey);
        return;
    }
    preferences->setString(std::string(descriptor->rawValue()), kPendingIntegrationKey);
}

kit::Result<std::optional<ResumableIntegrationSetup::Effect>> ResumableIntegrationSetup::process(PotentiallyMutableDatabase&)
{
    auto const& preferences = MainAppPreferences::sharedInstance();
    auto pending = preferences->getString(kPendingIntegrationKey);
    // Taken once whatever it holds: a value of another type is no set-up, and must not be met again.
    preferences->removeObject(kPendingIntegrationKey);
    if (!pending)
        return std::optional<Effect>();
    auto descriptor = IntegrationDescriptor::fromRawValue(*pending);
    if (!descriptor)
        return kit::Error("The integration set-up left pending (" + kit::escapedForMessage(*pending) + ") is of a kind this version does not know.");
    return std::optional<Effect>(Effect { *descriptor });
}

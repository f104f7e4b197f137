#include "Movira/preferences/integrations/IntegrationsPreferencesViewController.h"

#include <algorithm>

#include "Movira/preferences/PreferencePaneIcons.h"
#include "frameworks/MoviraDatabase/IntegrationsState.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "kit/foundation/Localization.h"
#include "kit/rx/BehaviorRelay.h"

IntegrationsPreferencesViewController::IntegrationsPreferencesViewController()
{
    setNibName("IntegrationsPreferencesViewController");
}

std::vector<IntegrationDescriptor> const& IntegrationsPreferencesViewController::addableDescriptors()
{
    static std::vector<IntegrationDescriptor> const descriptors { IntegrationDescriptor::Case::screenTime };
    return descriptors;
}

void IntegrationsPreferencesViewController::viewDidLoad()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    setDb(wrapper ? wrapper->db() : nullptr);
}

void IntegrationsPreferencesViewController::selectIntegrationOfKind(IntegrationDescriptor descriptor)
{
    if (!m_db)
        return;
    auto const kindIdentifier = descriptor.metadata().identifier;
    if (auto const& state = m_db->integrationsState().value()) {
        for (auto const& [identifier, integration] : state->integrations) {
            if (integration.descriptorIdentifier != kindIdentifier)
                continue;
            m_selectedIntegration = identifier;
            m_detailContents = DetailContents::configureIntegration;
            m_kindBeingCreated.reset();
            return;
        }
    }
    m_selectedIntegration.reset();
    m_detailContents = DetailContents::addIntegration;
    auto const& addable = addableDescriptors();
    bool offered = std::find(addable.begin(), addable.end(), descriptor) != addable.end();
    if (offered && !descriptor.unmetOSVersion())
        m_kindBeingCreated = descriptor;
}

std::string IntegrationsPreferencesViewController::preferencePaneTitle() const
{
    return kit::localized("Integrations", "Title of the Integrations preferences pane.");
}

std::optional<kit::Image> IntegrationsPreferencesViewController::toolbarItemIcon() const
{
    if (kit::ProcessInfo::isOperatingSystemAtLeast(kSymbolImagesSystemVersion))
        return kit::Image::named("integrationPreferences_template");
    return kit::Image::named("integrationPreferences");
}

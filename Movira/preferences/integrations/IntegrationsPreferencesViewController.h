#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/Identifier.h"
#include "frameworks/MoviraDatabase/Integration.h"
#include "frameworks/MoviraDatabase/IntegrationDescriptor.h"
#include "kit/ui/PreferencesWindowController.h"
#include "kit/ui/ViewController.h"

class PotentiallyMutableDatabase;

// The Integrations pane: the integrations the user set up, and the kinds that can be added.
// It takes the shared database when its view loads, so callers show the pane before they ask
// it to select anything.
class IntegrationsPreferencesViewController : public kit::ViewController, public kit::PreferencePane {
public:
    static constexpr auto kIdentifier = "info.quenfold.Movira2.preferences.integrations";

    // What the detail area shows.
    enum class DetailContents { placeholder, configureIntegration, addIntegration };

    IntegrationsPreferencesViewController();

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }
    void setDb(std::shared_ptr<PotentiallyMutableDatabase> db) { m_db = std::move(db); }

    // The kinds a new integration can be of.
    static std::vector<IntegrationDescriptor> const& addableDescriptors();

    // Shows the user's integration of that kind, or, with none, the kinds that can be added and
    // the creation of one of this kind when it can be added here. Without a database nothing
    // changes.
    void selectIntegrationOfKind(IntegrationDescriptor descriptor);

    std::optional<Identifier<Integration>> const& selectedIntegration() const { return m_selectedIntegration; }
    DetailContents detailContents() const { return m_detailContents; }
    // The kind whose creation form was opened, none while none is.
    std::optional<IntegrationDescriptor> const& kindBeingCreated() const { return m_kindBeingCreated; }

    void viewDidLoad() override;

    std::string preferencePaneIdentifier() const override { return kIdentifier; }
    std::string preferencePaneTitle() const override;
    std::optional<kit::Image> toolbarItemIcon() const override;

private:
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::optional<Identifier<Integration>> m_selectedIntegration;
    DetailContents m_detailContents = DetailContents::placeholder;
    std::optional<IntegrationDescriptor> m_kindBeingCreated;
};

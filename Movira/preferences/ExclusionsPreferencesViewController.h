#pragma once

#include <memory>
#include <optional>
#include <string>

#include "kit/ui/PreferencesWindowController.h"
#include "kit/ui/ViewController.h"

class PotentiallyMutableDatabase;

// The Exclusions pane: what the tracker never records, edited as a predicate over the database
// it was created with.
class ExclusionsPreferencesViewController : public kit::ViewController, public kit::PreferencePane {
public:
    static constexpr auto kIdentifier = "info.quenfold.Movira2.preferences.exclusions";

    explicit ExclusionsPreferencesViewController(std::shared_ptr<PotentiallyMutableDatabase> db);

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }

    std::string preferencePaneIdentifier() const override { return kIdentifier; }
    std::string preferencePaneTitle() const override;
    std::optional<kit::Image> toolbarItemIcon() const override;

private:
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
};

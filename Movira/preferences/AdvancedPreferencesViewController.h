#pragma once

#include <optional>
#include <string>

#include "kit/ui/PreferencesWindowController.h"
#include "kit/ui/ViewController.h"

// The Advanced pane: settings few users change. Created once by the application delegate with
// the other panes; its interface comes from the interface file named after the class.
class AdvancedPreferencesViewController : public kit::ViewController, public kit::PreferencePane {
public:
    static constexpr auto kIdentifier = "info.quenfold.Movira2.preferences.advanced";

    AdvancedPreferencesViewController();

    std::string preferencePaneIdentifier() const override { return kIdentifier; }
    std::string preferencePaneTitle() const override;
    std::optional<kit::Image> toolbarItemIcon() const override;
};

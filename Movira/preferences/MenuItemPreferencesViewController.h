#pragma once

#include <optional>
#include <string>

#include "kit/ui/PreferencesWindowController.h"
#include "kit/ui/ViewController.h"

// The Tracking pane: the tracker's settings and its start-task shortcut. Created once by the application delegate with
// the other panes; its interface comes from the interface file named after the class.
class MenuItemPreferencesViewController : public kit::ViewController, public kit::PreferencePane {
public:
    static constexpr auto kIdentifier = "info.quenfold.Movira2.preferences.menuItem";

    MenuItemPreferencesViewController();

    std::string preferencePaneIdentifier() const override { return kIdentifier; }
    std::string preferencePaneTitle() const override;
    std::optional<kit::Image> toolbarItemIcon() const override;
};

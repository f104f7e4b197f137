#include "Movira/preferences/MenuItemPreferencesViewController.h"

#include <filesystem>

#include "Movira/preferences/PreferencePaneIcons.h"
#include "kit/foundation/Localization.h"

namespace {

// The system's own Accessibility pane, whose icon the Tracking pane borrows on older systems.
constexpr auto kAccessibilityPreferencePanePath = "/System/Library/PreferencePanes/UniversalAccessPref.prefPane";

}

MenuItemPreferencesViewController::MenuItemPreferencesViewController()
{
    setNibName("MenuItemPreferencesViewController");
}

std::string MenuItemPreferencesViewController::preferencePaneTitle() const
{
    return kit::localized("Tracking", "Title of the Tracking preferences.");
}

std::optional<kit::Image> MenuItemPreferencesViewController::toolbarItemIcon() const
{
    if (kit::ProcessInfo::isOperatingSystemAtLeast(kSymbolImagesSystemVersion))
        return kit::Image::systemSymbol("eye.circle", preferencePaneTitle());
    std::error_code error;
    if (std::filesystem::exists(kAccessibilityPreferencePanePath, error))
        return workspaceIconForFile(kAccessibilityPreferencePanePath);
    return standardImage(kImageNameAdvanced);
}

#include "Movira/preferences/AdvancedPreferencesViewController.h"

#include "Movira/preferences/PreferencePaneIcons.h"
#include "kit/foundation/Localization.h"

AdvancedPreferencesViewController::AdvancedPreferencesViewController()
{
    setNibName("AdvancedPreferencesViewController");
}

std::string AdvancedPreferencesViewController::preferencePaneTitle() const
{
    return kit::localized("Advanced", "Title of the advanced preferences.");
}

std::optional<kit::Image> AdvancedPreferencesViewController::toolbarItemIcon() const
{
    return preferencePaneSymbolIcon("gearshape.2", preferencePaneTitle(), [] { return std::optional(standardImage(kImageNameAdvanced)); });
}

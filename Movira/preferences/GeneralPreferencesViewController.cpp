#include "Movira/preferences/GeneralPreferencesViewController.h"

#include "Movira/preferences/PreferencePaneIcons.h"
#include "kit/foundation/Localization.h"

GeneralPreferencesViewController::GeneralPreferencesViewController()
{
    setNibName("GeneralPreferencesViewController");
}

std::string GeneralPreferencesViewController::preferencePaneTitle() const
{
    return kit::localized("General", "Title of the General preferences pane.");
}

std::optional<kit::Image> GeneralPreferencesViewController::toolbarItemIcon() const
{
    return preferencePaneSymbolIcon("gearshape", preferencePaneTitle(), [] { return std::optional(standardImage(kImageNamePreferencesGeneral)); });
}

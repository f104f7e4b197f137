#include "Movira/preferences/ExclusionsPreferencesViewController.h"

#include "Movira/preferences/PreferencePaneIcons.h"
#include "kit/foundation/Localization.h"

ExclusionsPreferencesViewController::ExclusionsPreferencesViewController(std::shared_ptr<PotentiallyMutableDatabase> db)
    : m_db(std::move(db))
{
    setNibName("ExclusionsPreferencesViewController");
}

std::string ExclusionsPreferencesViewController::preferencePaneTitle() const
{
    return kit::localized("Exclusions", "Title of the exclusion list preferences pane.");
}

std::optional<kit::Image> ExclusionsPreferencesViewController::toolbarItemIcon() const
{
    return preferencePaneSymbolIcon("nosign", preferencePaneTitle(), [] { return kit::Image::named("exclusions"); });
}

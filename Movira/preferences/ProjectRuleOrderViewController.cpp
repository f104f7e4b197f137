#include "Movira/preferences/ProjectRuleOrderViewController.h"

#include "Movira/preferences/PreferencePaneIcons.h"
#include "kit/foundation/Localization.h"

ProjectRuleOrderViewController::ProjectRuleOrderViewController(std::shared_ptr<PotentiallyMutableDatabase> db) : m_db(std::move(db))
{
    setNibName("ProjectRuleOrderViewController");
}

std::string ProjectRuleOrderViewController::preferencePaneTitle() const
{
    return kit::localized("Rule Order", "Title of the preferences pane to reorder rules.");
}

std::optional<kit::Image> ProjectRuleOrderViewController::toolbarItemIcon() const
{
    return preferencePaneSymbolIcon("list.bullet.rectangle", preferencePaneTitle(), [] { return kit::Image::named("reorder"); });
}

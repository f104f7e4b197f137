#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/ProjectWrapper.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "kit/ui/PreferencesWindowController.h"
#include "kit/ui/ViewController.h"

class PotentiallyMutableDatabase;
class ProjectsHolder;

// The Rule Order pane: the order in which the projects' rules are tried. Works on the database
// it was created with; starts on the private list, with no projects until it reads them.
class ProjectRuleOrderViewController : public kit::ViewController, public kit::PreferencePane {
public:
    static constexpr auto kIdentifier = "info.quenfold.Movira2.preferences.projectRuleOrder";

    explicit ProjectRuleOrderViewController(std::shared_ptr<PotentiallyMutableDatabase> db);

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }
    std::optional<TeamMembership> const& teamMembership() const { return m_teamMembership; }
    std::shared_ptr<ProjectsHolder const> const& projectsHolder() const { return m_projectsHolder; }
    std::vector<ProjectWrapper> const& projects() const { return m_projects; }

    std::string preferencePaneIdentifier() const override { return kIdentifier; }
    std::string preferencePaneTitle() const override;
    std::optional<kit::Image> toolbarItemIcon() const override;

private:
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::optional<TeamMembership> m_teamMembership;
    std::shared_ptr<ProjectsHolder const> m_projectsHolder;
    std::vector<ProjectWrapper> m_projects;
};

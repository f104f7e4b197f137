#include "frameworks/MoviraUI/ProjectSelectionView.h"

#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"

namespace {

void addNodes(kit::Menu& menu, ProjectsHolder const& holder, std::vector<ProjectTree::Node> const& nodes, long depth,
    kit::Selector action, std::optional<std::int64_t> keep)
{
    for (auto const& node : nodes) {
        bool shown = !node.project.isArchived || node.project.id == keep;
        if (shown) {
            auto item = menu.addItem(node.project.title, action);
            item->setRepresentedObject(holder.find(node.project.id).value_or(ProjectWrapper { node.project, node.project.title }));
            item->setIndentationLevel(depth);
        }
        addNodes(menu, holder, node.children, shown ? depth + 1 : depth, action, keep);
    }
}

}

std::string ProjectSelectionView::noProjectTitle()
{
    return kit::localized("No Project", "Project choice of a time entry that belongs to no project.");
}

void ProjectSelectionView::addProjects(CombinedProjectsHolder const* projects, TeamMembershipsHolder const* memberships,
    kit::Menu& menu, kit::Selector action, std::string const& metaProjectTitle, std::optional<std::int64_t> alsoShowingProjectID)
{
    auto none = menu.addItem(metaProjectTitle, action);
    none->setRepresentedObject(ProjectWrapper {});
    if (!projects)
        return;
    for (auto const& [membershipID, holder] : projects->holders()) {
        if (!holder)
            continue;
        long depth = 0;
        if (membershipID) {
            auto membership = memberships ? memberships->find(*membershipID) : std::nullopt;
            if (membership) {
                auto heading = menu.addItem(membership->teamTitle);
                heading->setEnabled(false);
                depth = 1;
            }
        }
        addNodes(menu, *holder, holder->tree().roots, depth, action, alsoShowingProjectID);
    }
}

std::optional<ProjectWrapper> ProjectSelectionView::projectWrapper(kit::MenuItem const& item)
{
    if (auto const* wrapper = std::any_cast<ProjectWrapper>(&item.representedObject()))
        return *wrapper;
    return std::nullopt;
}

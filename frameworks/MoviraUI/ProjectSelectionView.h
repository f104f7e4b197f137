#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/EntityListHolder.h"
#include "frameworks/MoviraDatabase/ProjectWrapper.h"
#include "kit/ui/Selector.h"

class CombinedProjectsHolder;

namespace kit {
class Menu;
class MenuItem;
}

// Project choices in a menu, as the time-entry editor's pop-up and the lists' "Assign to
// Project" submenus show them: first the entry that means no project, then the private
// projects as a tree, then each team's projects under the team's title. Every item that picks
// a project carries a ProjectWrapper as its represented object; the first entry's wrapper has
// no backing project.
class ProjectSelectionView {
public:
    // Adds the choices to `menu`. Archived projects are left out, except
    // `alsoShowingProjectID` (the project an edited entry already has). Without memberships the
    // team lists are shown without titles.
    static void addProjects(CombinedProjectsHolder const* projects, TeamMembershipsHolder const* memberships, kit::Menu& menu,
        kit::Selector action, std::string const& metaProjectTitle, std::optional<std::int64_t> alsoShowingProjectID = std::nullopt);

    // The wrapper an item carries; none for an item that is no project choice (a team title).
    static std::optional<ProjectWrapper> projectWrapper(kit::MenuItem const& item);

    // The title of the entry that means no project.
    static std::string noProjectTitle();
};

#include "frameworks/MoviraUI/DescribeProjects.h"

#include <set>

#include "kit/foundation/Localization.h"

namespace {

bool standsForProject(GroupingListElement const& element)
{
    auto wrapper = element.projectWrapper();
    return wrapper && wrapper->backingEntity;
}

std::string titleOf(GroupingListElement const& element)
{
    if (auto title = element.title(); title && !title->empty())
        return *title;
    return element.projectWrapper()->backingEntity->title;
}

// The projects below `element` that are not selected themselves, each counted once.
void collectSubprojects(GroupingListElement const& element, std::set<std::int64_t> const& selected, std::set<std::int64_t>& found)
{
    for (auto const& child : element.childrenExcludingArchived()) {
        if (!standsForProject(*child))
            continue;
        auto id = child->projectWrapper()->backingEntity->id;
        if (!selected.contains(id))
            found.insert(id);
        collectSubprojects(*child, selected, found);
    }
}

}

std::optional<std::string> describeProjects(GroupingListElement::Elements const& elements, bool includeSubprojectCount)
{
    std::vector<std::shared_ptr<GroupingListElement>> projects;
    std::set<std::int64_t> selected;
    for (auto const& element : elements) {
        if (!element || !standsForProject(*element))
            continue;
        if (selected.insert(element->projectWrapper()->backingEntity->id).second)
            projects.push_back(element);
    }
    if (projects.empty())
        return std::nullopt;

    std::string text;
    if (projects.size() == 1)
        text = titleOf(*projects[0]);
    else if (projects.size() == 2)
        text = kit::localizedFormat(kit::localized("%@ and %@", "Two selected projects named together."), titleOf(*projects[0]),
            titleOf(*projects[1]));
    else
        text = kit::localizedFormat(kit::localized("%@ and %ld other projects", "The first of several selected projects and how many more."),
            titleOf(*projects[0]), static_cast<long>(projects.size() - 1));
    if (!includeSubprojectCount)
        return text;

    std::set<std::int64_t> subprojects;
    for (auto const& project : projects)
        collectSubprojects(*project, selected, subprojects);
    if (subprojects.empty())
        return text;
    if (subprojects.size() == 1)
        return kit::localizedFormat(kit::localized("%@ (+1 subproject)", "Selected projects and their one subproject."), text);
    return kit::localizedFormat(kit::localized("%@ (+%ld subprojects)", "Selected projects and how many subprojects they have."), text,
        static_cast<long>(subprojects.size()));
}

#include "frameworks/MoviraDatabase/ProjectsHolder.h"

#include <algorithm>
#include <string>

#include "frameworks/MoviraDatabase/StringHelpers.h"

namespace {

// The titles from the top of the tree down to the project; a loop of parents (a file edited by
// hand) stops the chain where it repeats.
std::string joinedTitleChain(Project const& project, std::map<std::int64_t, Project const*> const& byID)
{
    std::vector<Project const*> chain { &project };
    auto parent = project.parentID;
    while (parent && chain.size() <= byID.size()) {
        auto found = byID.find(*parent);
        if (found == byID.end())
            break;
        chain.push_back(found->second);
        parent = found->second->parentID;
    }
    std::string joined;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!joined.empty())
            joined += visualPathComponentDelimiter;
        joined += (*it)->title;
    }
    return joined;
}

std::map<std::int64_t, ProjectWrapper> wrappersOf(std::vector<Project> const& projects, std::vector<Project> const& all)
{
    std::map<std::int64_t, Project const*> byID;
    for (auto const& project : all)
        byID[project.id] = &project;
    std::map<std::int64_t, ProjectWrapper> wrappers;
    for (auto const& project : projects)
        wrappers[project.id] = ProjectWrapper { project, joinedTitleChain(project, byID) };
    return wrappers;
}

}

ProjectsHolder::ProjectsHolder(std::optional<std::int64_t> membershipID, std::vector<Project> projects)
    : m_membershipID(membershipID)
    , m_wrappers(wrappersOf(projects, projects))
{
    std::vector<std::pair<std::int64_t, std::int64_t>> positions;
    for (auto const& project : projects)
        positions.emplace_back(project.ruleListPosition, project.id);
    std::sort(positions.begin(), positions.end());
    for (auto const& [position, id] : positions)
        m_byRuleListPosition.push_back(m_wrappers.at(id));
    m_tree = ProjectTree::fromProjects(std::move(projects));
}

std::optional<ProjectWrapper> ProjectsHolder::find(std::int64_t id) const
{
    auto found = m_wrappers.find(id);
    if (found == m_wrappers.end())
        return std::nullopt;
    return found->second;
}

CombinedProjectsHolder::CombinedProjectsHolder(std::vector<Project> const& projects)
    : m_wrappers(wrappersOf(projects, projects))
{
    std::map<std::optional<std::int64_t>, std::vector<Project>> lists;
    for (auto const& project : projects)
        lists[project.membershipID].push_back(project);
    for (auto& [membership, members] : lists)
        m_holders[membership] = std::make_shared<ProjectsHolder const>(membership, std::move(members));
}

std::shared_ptr<ProjectsHolder const> CombinedProjectsHolder::holder(std::optional<std::int64_t> membershipID) const
{
    auto found = m_holders.find(membershipID);
    return found == m_holders.end() ? nullptr : found->second;
}

std::optional<ProjectWrapper> CombinedProjectsHolder::find(std::int64_t id) const
{
    auto found = m_wrappers.find(id);
    if (found == m_wrappers.end())
        return std::nullopt;
    return found->second;
}

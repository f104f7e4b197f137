#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/ProjectTree.h"
#include "frameworks/MoviraDatabase/ProjectWrapper.h"

// The projects of one list (a team membership's, or the private one) at one moment: wrappers by
// id, the list's rule order, and the list as a tree. Immutable once built; a change of the
// database builds a new one.
class ProjectsHolder {
public:
    ProjectsHolder(std::optional<std::int64_t> membershipID, std::vector<Project> projects);

    std::optional<std::int64_t> membershipID() const { return m_membershipID; }
    std::optional<ProjectWrapper> find(std::int64_t id) const;
    std::map<std::int64_t, ProjectWrapper> const& wrappersByID() const { return m_wrappers; }
    // The list's projects from the lowest rule-list position to the highest.
    std::vector<ProjectWrapper> const& byRuleListPosition() const { return m_byRuleListPosition; }
    ProjectTree const& tree() const { return m_tree; }

private:
    std::optional<std::int64_t> m_membershipID;
    std::map<std::int64_t, ProjectWrapper> m_wrappers;
    std::vector<ProjectWrapper> m_byRuleListPosition;
    ProjectTree m_tree;
};

// Every list's ProjectsHolder by membership (none: the private list), and the wrappers of all
// projects by id (the project tree of the database).
class CombinedProjectsHolder {
public:
    explicit CombinedProjectsHolder(std::vector<Project> const& projects);

    // The holder of one list; none when the list has no projects.
    std::shared_ptr<ProjectsHolder const> holder(std::optional<std::int64_t> membershipID) const;
    std::map<std::optional<std::int64_t>, std::shared_ptr<ProjectsHolder const>> const& holders() const { return m_holders; }
    std::optional<ProjectWrapper> find(std::int64_t id) const;
    std::map<std::int64_t, ProjectWrapper> const& wrappersByID() const { return m_wrappers; }

private:
    std::map<std::optional<std::int64_t>, std::shared_ptr<ProjectsHolder const>> m_holders;
    std::map<std::int64_t, ProjectWrapper> m_wrappers;
};

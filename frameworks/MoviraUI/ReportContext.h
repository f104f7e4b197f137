#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/ProjectsHolder.h"

// What a report's cells and writers read besides the rows: the projects as they are now, for
// titles and colours. Made anew for each projects value; a value that may hold no projects.
class ReportContext {
public:
    ReportContext() = default;
    explicit ReportContext(std::shared_ptr<CombinedProjectsHolder const> projects) : m_projects(std::move(projects)) { }

    std::shared_ptr<CombinedProjectsHolder const> const& projects() const { return m_projects; }
    // The project's title with its parents ("Client › Website"); the no-project title for none
    // and for a project that is not known.
    std::string const& projectTitle(std::optional<std::int64_t> projectID) const;
    std::optional<std::string> projectColor(std::optional<std::int64_t> projectID) const;
    bool operator==(ReportContext const& other) const { return m_projects == other.m_projects; }

private:
    std::shared_ptr<CombinedProjectsHolder const> m_projects;
};

#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "frameworks/MoviraDatabase/ProjectWrapper.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/foundation/RunLoop.h"

class CombinedProjectsHolder;
class GroupingListViewController;

// Project links: "movira2://selectProjects" and, per project, "/" and its identifier (a link
// may name a project by its name too). The scripting interface writes them for the main
// window's selection; opening one selects the same projects again.
constexpr auto kProjectLinkPrefix = "movira2://selectProjects";
constexpr auto kProjectLinkHost = "selectProjects";

// The identifiers of the stored projects among `elements`, in their order; filters, group rows
// and projects without a stored entity give none.
std::vector<std::int64_t> selectedProjectIDs(GroupingListElement::Elements const& elements);
// One piece per identifier: "/" and the identifier in decimal.
std::vector<std::string> projectLinkPathComponents(std::vector<std::int64_t> const& identifiers);
// The link of the projects among `elements`, ascending by identifier, repeats kept.
std::string projectLink(GroupingListElement::Elements const& elements);
// The components without their leading run of "/" entries (a view onto them).
std::span<std::string const> trimLeadingSlashComponents(std::span<std::string const> components);
// The project a link component names: by decimal identifier first, else the lowest-numbered
// project titled exactly so.
std::optional<ProjectWrapper> projectWithIDOrName(CombinedProjectsHolder const& holder, std::string_view component);

// Selects the projects of a link in the main window's project list. While the list is still
// empty it tries again every kRetryInterval seconds, at most kMaximumRetries times; only the
// newest link is retried, so an older one never overrides it. Owned by the application
// delegate; main thread.
class ProjectLinkSelection : public std::enable_shared_from_this<ProjectLinkSelection> {
public:
    static constexpr double kRetryInterval = 0.1;
    static constexpr int kMaximumRetries = 50;

    // The main window's project list, none while there is no main window or content.
    using ProjectListProvider = std::function<std::shared_ptr<GroupingListViewController>()>;

    explicit ProjectLinkSelection(ProjectListProvider projectList);
    ~ProjectLinkSelection();

    // Whether `text` is a project link (and so taken, whatever could be selected).
    bool selectProjectsFromLink(std::string const& text);
    // Whether an attempt is scheduled.
    bool hasPendingLink() const { return m_pendingAttempt.has_value(); }

private:
    bool attempt(std::string const& text, int retriesSoFar);
    void scheduleRetry(std::string const& text, int retriesSoFar);

    ProjectListProvider m_projectList;
    std::optional<kit::ScheduledWork> m_pendingAttempt;
};

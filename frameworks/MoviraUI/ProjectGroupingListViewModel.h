#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/ItemDurations.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "frameworks/MoviraUI/GroupingListViewModel.h"
#include "frameworks/MoviraUI/TimelineHolder.h"

class PotentiallyMutableDatabase;

// The projects of one list as a part of the sidebar's tree: a header for the list (the private
// projects, or a team's), the list's project tree below it, and for the private list a row of
// the activities without a project. Badges are the time per project of the window's range;
// permissions come from the list's team membership (the private list allows everything). Drops
// assign activities, widen a project's rule (Option), add a rule for a dropped URL, or move
// projects of the same list under another. Made anew for every change of the projects.
class ProjectGroupingListViewModel final : public GroupingListViewModel,
                                           public std::enable_shared_from_this<ProjectGroupingListViewModel> {
public:
    static std::shared_ptr<ProjectGroupingListViewModel> make(std::shared_ptr<PotentiallyMutableDatabase> db,
        std::shared_ptr<ProjectsHolder const> projects, std::optional<TeamMembership> membership, bool userHasTeams,
        rx::Observable<ItemDurations> totalDurationsByElement, rx::Observable<TimelineHolder<TaskActivity>> normalTaskActivities);

    static std::vector<std::string> supportedDragTypes();

    Elements const& headerElements() const override { return m_headers; }
    std::optional<std::string> badgeValue(GroupingListElement const& element, bool includeSubelements) const override;
    bool permissionAvailable(TeamMembership::Permission permission, GroupingListElement const& element) const override;
    std::vector<std::string> dragTypes() const override { return supportedDragTypes(); }
    kit::DragOperation validateDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
        std::shared_ptr<GroupingListElement> const& proposedItem, long proposedChildIndex) const override;
    GroupingListDropResult acceptDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
        std::shared_ptr<GroupingListElement> const& item, long childIndex) override;
    rx::Observable<rx::Unit> reloadSignal() const override { return m_reload.asObservable(); }

    std::optional<TeamMembership> const& membership() const { return m_membership; }
    std::shared_ptr<ProjectsHolder const> const& projects() const { return m_projects; }
    bool userHasTeams() const { return m_userHasTeams; }

    struct Private { };
    ProjectGroupingListViewModel(Private, std::shared_ptr<PotentiallyMutableDatabase> db, std::shared_ptr<ProjectsHolder const> projects,
        std::optional<TeamMembership> membership, bool userHasTeams);

private:
    enum class DropKind { none, activities, rule, url, elements };
    DropKind dropKind(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask, GroupingListElement const* target,
        long childIndex) const;
    std::vector<std::int64_t> movableProjects(kit::Pasteboard const& pasteboard, std::optional<std::int64_t> newParent) const;
    void bind(rx::Observable<ItemDurations> durations, rx::Observable<TimelineHolder<TaskActivity>> entries);

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::shared_ptr<ProjectsHolder const> m_projects;
    std::optional<TeamMembership> m_membership;
    bool m_userHasTeams = false;
    Elements m_headers;
    ItemDurations m_durations;
    TimelineHolder<TaskActivity> m_taskActivities;
    rx::PublishRelay<rx::Unit> m_reload;
    rx::DisposeBag m_disposeBag;
};

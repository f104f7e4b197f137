#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Movira/layouts/DashboardSection.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/EntityListHolder.h"
#include "frameworks/MoviraDatabase/ItemDurations.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/DeviceSelection.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "frameworks/MoviraUI/Hint.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"
#include "kit/ui/Font.h"

class PotentiallyMutableDatabase;
class ProjectAndTimeHeaderView;

// The pure steps of the main window's data flow: what its streams map their values to.
namespace mainwindowdataflow {

// The devices whose activities the window shows: none (no filter) for all devices, otherwise
// the selected ones among the known devices (none known without a holder).
std::optional<std::vector<Device>> deviceFilter(DeviceSelection const& selection, std::shared_ptr<DevicesHolder const> const& devices);

// One project list model per holder, in the holders' order; each with the membership its
// identifier names in `memberships` (none for the private list or an unknown identifier).
CombinedGroupingListViewModel::Parts makeProjectGroupingListViewModels(std::vector<std::shared_ptr<ProjectsHolder const>> const& holders,
    std::shared_ptr<PotentiallyMutableDatabase> const& db, std::map<std::int64_t, TeamMembership> const& memberships, bool userHasTeams,
    kit::rx::Observable<ItemDurations> const& totalDurationsByElement,
    kit::rx::Observable<TimelineHolder<TaskActivity>> const& normalTaskActivities);

// The project list's models for the current projects and memberships: the user has teams when
// at least one membership exists; no projects holder gives no models.
CombinedGroupingListViewModel::Parts projectListModels(std::shared_ptr<PotentiallyMutableDatabase> const& db,
    std::shared_ptr<CombinedProjectsHolder const> const& projects, std::shared_ptr<TeamMembershipsHolder const> const& memberships,
    kit::rx::Observable<ItemDurations> const& totalDurationsByElement,
    kit::rx::Observable<TimelineHolder<TaskActivity>> const& normalTaskActivities);

// What the filters button shows for the filter list's selection.
struct FiltersButtonLook {
    static constexpr auto kPlainImageName = "line.horizontal.3.decrease.circle_11_medium_large";
    static constexpr auto kEmphasizedImageName = "line.horizontal.3.decrease.circle.fill_11_medium_large";

    std::string title;
    // A filter is chosen: the filled image and the semibold font.
    bool emphasized = false;

    char const* imageName() const { return emphasized ? kEmphasizedImageName : kPlainImageName; }
    kit::Font font() const;
    bool operator==(FiltersButtonLook const&) const = default;
};
FiltersButtonLook filtersButtonLook(GroupingListElement::Elements const& selected);

// The identifiers of the selected elements that have one, ascending.
std::vector<std::int64_t> sortedIdentifiers(GroupingListElement::Elements const& selected);

// Whether the window's durations call for the hint about the timeline's suggestions: some
// time is unassigned, the total reaches `threshold`, and at most a fifth of it is unassigned.
// Not a number anywhere gives false.
bool taskSuggestionsHintIsDue(ItemDurations const& durations, double threshold);
inline constexpr double kTaskSuggestionsHintUnassignedRatio = 0.2;

}

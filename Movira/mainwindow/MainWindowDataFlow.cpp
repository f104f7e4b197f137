#include "Movira/mainwindow/MainWindowDataFlow.h"

#include <algorithm>

#include "frameworks/MoviraDatabase/FilterWrapper.h"
#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/ProjectGroupingListViewModel.h"
#include "kit/foundation/Localization.h"

namespace mainwindowdataflow {

std::optional<std::vector<Device>> deviceFilter(DeviceSelection const& selection, std::shared_ptr<DevicesHolder const> const& devices)
{
    if (selection == DeviceSelection::all())
        return std::nullopt;
    std::map<std::int64_t, Device> byGlobalID;
    if (devices) {
        for (auto const& device : devices->items())
            byGlobalID.emplace(device.id, device);
    }
    return selection.matchingDevices(byGlobalID);
}

CombinedGroupingListViewModel::Parts makeProjectGroupingListViewModels(std::vector<std::shared_ptr<ProjectsHolder const>> const& holders,
    std::shared_ptr<PotentiallyMutableDatabase> const& db, std::map<std::int64_t, TeamMembership> const& memberships, bool userHasTeams,
    kit::rx::Observable<ItemDurations> const& totalDurationsByElement,
    kit::rx::Observable<TimelineHolder<TaskActivity>> const& normalTaskActivities)
{
    CombinedGroupingListViewModel::Parts models;
    for (auto const& holder : holders) {
        std::optional<TeamMembership> membership;
        if (auto id = holder ? holder->membershipID() : std::nullopt) {
            if (auto found = memberships.find(*id); found != memberships.end())
                membership = found->second;
        }
        models.push_back(ProjectGroupingListViewModel::make(db, holder, std::move(membership), userHasTeams, totalDurationsByElement,
            normalTaskActivities));
    }
    return models;
}

CombinedGroupingListViewModel::Parts projectListModels(std::shared_ptr<PotentiallyMutableDatabase> const& db,
    std::shared_ptr<CombinedProjectsHolder const> const& projects, std::shared_ptr<TeamMembershipsHolder const> const& memberships,
    kit::rx::Observable<ItemDurations> const& totalDurationsByElement,
    kit::rx::Observable<TimelineHolder<TaskActivity>> const& normalTaskActivities)
{
    std::map<std::int64_t, TeamMembership> byID;
    if (memberships) {
        for (auto const& membership : memberships->items())
            byID.emplace(membership.id, membership);
    }
    bool userHasTeams = memberships && !memberships->items().empty();
    std::vector<std::shared_ptr<ProjectsHolder const>> holders;
    if (projects) {
        for (auto const& [membershipID, holder] : projects->holders())
            holders.push_back(holder);
    }
    return makeProjectGroupingListViewModels(holders, db, byID, userHasTeams, totalDurationsByElement, normalTaskActivities);
}

kit::Font FiltersButtonLook::font() const
{
    return emphasized ? Appearance::fonts::systemSemibold() : Appearance::fonts::system();
}

FiltersButtonLook filtersButtonLook(GroupingListElement::Elements const& selected)
{
    if (selected.empty())
        return { FilterWrapper::filtersButtonTitle(), false };
    if (selected.size() == 1) {
        auto const& element = selected.front();
        if (!element || std::dynamic_pointer_cast<VirtualGroupingListElement>(element))
            return { FilterWrapper::filtersButtonTitle(), false };
        return { element->title().value_or(FilterWrapper::filtersButtonTitle()), true };
    }
    auto format = kit::localized("%d Filters", "Title of the filter button when not exactly one filter is selected.");
    return { kit::localizedFormat(format, static_cast<long long>(selected.size())), true };
}

std::vector<std::int64_t> sortedIdentifiers(GroupingListElement::Elements const& selected)
{
    std::vector<std::int64_t> identifiers;
    for (auto const& element : selected) {
        if (auto id = element ? element->identifier() : std::nullopt)
            identifiers.push_back(*id);
    }
    std::sort(identifiers.begin(), identifiers.end());
    return identifiers;
}

bool taskSuggestionsHintIsDue(ItemDurations const& durations, double threshold)
{
    if (!durations.unassignedTime)
        return false;
    double total = durations.totalTime;
    double unassigned = *durations.unassignedTime;
    // Written so that a NaN on either side fails the test and stops.
    if (!(total >= threshold))
        return false;
    if (!(total * kTaskSuggestionsHintUnassignedRatio >= unassigned))
        return false;
    return true;
}

}

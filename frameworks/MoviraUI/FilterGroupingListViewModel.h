#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/EntityListHolder.h"
#include "frameworks/MoviraUI/BackgroundRebuilder.h"
#include "frameworks/MoviraUI/GroupingListViewModel.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/foundation/OperationQueue.h"

class PotentiallyMutableDatabase;

// The saved filters as a part of a grouping list: a "Filters" header with one row per filter.
// A badge is the time of the range's activities that the filter's rule matches, worked out on
// the queue and only while the filter list is visible. Dropped activities widen a filter's rule
// by their rows' rules; a dropped filter moves to the position it was dropped at.
class FilterGroupingListViewModel final : public GroupingListViewModel,
                                          public std::enable_shared_from_this<FilterGroupingListViewModel> {
public:
    static std::shared_ptr<FilterGroupingListViewModel> make(std::shared_ptr<PotentiallyMutableDatabase> db,
        std::shared_ptr<FiltersHolder const> filters, rx::Observable<TimelineHolder<AppActivityWithStrings>> normalAppActivities,
        rx::Observable<bool> filterListVisible, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);

    static std::vector<std::string> supportedDragTypes();

    Elements const& headerElements() const override { return m_headers; }
    std::optional<std::string> badgeValue(GroupingListElement const& element, bool includeSubelements) const override;
    bool permissionAvailable(TeamMembership::Permission, GroupingListElement const&) const override { return true; }
    std::vector<std::string> dragTypes() const override { return supportedDragTypes(); }
    kit::DragOperation validateDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
        std::shared_ptr<GroupingListElement> const& proposedItem, long proposedChildIndex) const override;
    GroupingListDropResult acceptDrop(kit::Pasteboard const& pasteboard, kit::DragOperation operationMask,
        std::shared_ptr<GroupingListElement> const& item, long childIndex) override;
    rx::Observable<rx::Unit> reloadSignal() const override { return m_reload.asObservable(); }

    struct Private { };
    FilterGroupingListViewModel(Private, std::shared_ptr<PotentiallyMutableDatabase> db, std::shared_ptr<FiltersHolder const> filters);

private:
    std::optional<BackgroundRebuilder::Work> makeBadges();
    std::optional<std::int64_t> droppedFilter(kit::Pasteboard const& pasteboard) const;

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::shared_ptr<FiltersHolder const> m_filters;
    Elements m_headers;
    std::optional<TimelineHolder<AppActivityWithStrings>> m_activities;
    std::map<std::int64_t, double> m_durations;
    std::shared_ptr<BackgroundRebuilder> m_rebuilder;
    rx::PublishRelay<rx::Unit> m_reload;
    rx::DisposeBag m_disposeBag;
};

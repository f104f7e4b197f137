#pragma once

#include <memory>
#include <vector>

#include "Movira/layouts/MainWindowLayoutBase.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/GroupingListElement.h"

class ActivityListViewModel;
class MainWindowController;
class PotentiallyMutableDatabase;
class ProjectAndTimeHeaderView;
class TimelineDataSource;
class UnfilteredActivityListViewModel;

namespace kit {
class OperationQueue;
class Window;
}
#include "frameworks/MoviraUI/GroupingMode.h"
#include "kit/rx/BehaviorRelay.h"

namespace kit {
class Object;
class SegmentedControl;
}

// The "Activities" screen of the main window: the activities grouped by one of its grouping
// modes, which the user picks with a row of segments, one per mode. The chosen segment is
// remembered across launches.
class DetailLayout : public MainWindowLayoutBase {
public:
    static constexpr auto kIncludeExtraGroupingModesKey = "DetailLayout_includeExtraGroupingModes";
    static constexpr auto kSelectedSectionKey = "DetailLayout_selectedSection";
    static constexpr auto kControllerSelectedEvent = "DetailLayout.controllerSelected";
    static constexpr auto kContentIdentifierAttribute = "contentIdentifier";

    static std::shared_ptr<DetailLayout> make();
    DetailLayout();

    std::string title() const override;
    std::optional<kit::Image> tabBarIcon() const override;
    bool canBeHidden() const override { return false; }
    std::string layoutIdentifier() const override { return "DetailLayout"; }
    // "DetailLayout." and the shown mode's identifier without its module prefix.
    std::string detailedIdentifier() const override;
    bool mayShowTimeline() const override;

    // Run once by the window's set-up.
    void bindDetailLayout(std::shared_ptr<PotentiallyMutableDatabase> db, kit::rx::Observable<DateRangeHolder> dateRange,
        std::shared_ptr<ActivityListViewModel> activityList, std::shared_ptr<TimelineDataSource> timelineDataSource,
        std::shared_ptr<UnfilteredActivityListViewModel> unfilteredActivityList,
        kit::rx::Observable<GroupingListElement::Elements> selectedProjects, kit::rx::Observable<double> activityDurationThreshold,
        std::shared_ptr<ProjectAndTimeHeaderView> headerView, NoDataLayout noDataLayout, std::weak_ptr<kit::Window> window,
        std::shared_ptr<kit::OperationQueue> queue);
    std::shared_ptr<ActivityListViewModel> const& activityList() const { return m_activityList; }
    std::shared_ptr<TimelineDataSource> const& timelineDataSource() const { return m_timelineDataSource; }

    // The offered modes, in segment order.
    std::vector<std::shared_ptr<HierarchicalGroupingMode>> const& groupingModes() const { return m_groupingModes; }
    std::shared_ptr<kit::SegmentedControl> const& modeSegment() const { return m_modeSegment; }
    kit::rx::BehaviorRelay<std::shared_ptr<HierarchicalGroupingMode>> const& activeGroupingModeVariable() const { return m_activeGroupingModeVariable; }

    // Shows the mode of the segment that modeSegment reports, remembers it and tells the
    // delegate that the detailed identifier changed; a segment outside the modes changes nothing.
    void segmentSelected(std::shared_ptr<kit::Object> const& sender = {});

private:
    std::vector<std::shared_ptr<HierarchicalGroupingMode>> m_groupingModes;
    kit::rx::BehaviorRelay<std::shared_ptr<HierarchicalGroupingMode>> m_activeGroupingModeVariable;
    std::shared_ptr<kit::SegmentedControl> m_modeSegment;
    std::shared_ptr<ActivityListViewModel> m_activityList;
    std::shared_ptr<TimelineDataSource> m_timelineDataSource;
};

#pragma once

#include <memory>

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

// The "Activities" screen of the main window.
class DetailLayout : public MainWindowLayoutBase {
public:
    static std::shared_ptr<DetailLayout> make();

    std::string title() const override;
    std::optional<kit::Image> tabBarIcon() const override;
    bool canBeHidden() const override { return false; }
    std::string layoutIdentifier() const override { return "DetailLayout"; }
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

private:
    std::shared_ptr<ActivityListViewModel> m_activityList;
    std::shared_ptr<TimelineDataSource> m_timelineDataSource;
};

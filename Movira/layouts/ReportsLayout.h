#pragma once

#include <memory>

#include "Movira/layouts/MainWindowLayoutBase.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/ui/DateRangePickerValue.h"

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

// The "Reports" screen of the main window.
class ReportsLayout : public MainWindowLayoutBase {
public:
    static std::shared_ptr<ReportsLayout> make();

    std::string title() const override;
    std::optional<kit::Image> tabBarIcon() const override;
    bool canBeHidden() const override { return false; }
    std::string layoutIdentifier() const override { return "ReportsLayout"; }
    bool mayShowTimeline() const override;

    // Run once by the window's set-up.
    void bindReportsLayout(std::shared_ptr<PotentiallyMutableDatabase> db, kit::rx::Observable<DateRangeHolder> dateRange,
        kit::rx::Observable<kit::DateRangePickerValue> pickerValue, std::shared_ptr<ActivityListViewModel> activityList,
        std::shared_ptr<UnfilteredActivityListViewModel> unfilteredActivityList,
        kit::rx::Observable<double> activityDurationThreshold, kit::rx::Observable<GroupingListElement::Elements> selectedProjects,
        std::shared_ptr<ProjectAndTimeHeaderView> headerView, NoDataLayout noDataLayout, std::shared_ptr<kit::OperationQueue> queue);
};

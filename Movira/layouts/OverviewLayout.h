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

// The "Stats" screen of the main window.
class OverviewLayout : public MainWindowLayoutBase {
public:
    static constexpr auto kMayShowTimelineKey = "OverviewLayout_mayShowTimeline";

    static std::shared_ptr<OverviewLayout> make();
    OverviewLayout();

    std::string title() const override;
    std::optional<kit::Image> tabBarIcon() const override;
    bool canBeHidden() const override { return false; }
    std::string layoutIdentifier() const override { return "OverviewLayout"; }
    bool mayShowTimeline() const override;

    // Run once by the window's set-up; keeps the window controller and the window weakly.
    void bindOverviewLayout(std::shared_ptr<PotentiallyMutableDatabase> db, std::weak_ptr<MainWindowController> mainWindowController,
        kit::rx::Observable<DateRangeHolder> dateRange, std::shared_ptr<ActivityListViewModel> activityList,
        std::shared_ptr<UnfilteredActivityListViewModel> unfilteredActivityList,
        kit::rx::Observable<GroupingListElement::Elements> selectedProjects, NoDataLayout noDataLayout,
        std::weak_ptr<kit::Window> window, std::shared_ptr<kit::OperationQueue> queue);
    std::shared_ptr<MainWindowController> mainWindowController() const { return m_mainWindowController.lock(); }
    std::shared_ptr<kit::Window> containingWindow() const { return m_containingWindow.lock(); }

private:
    std::weak_ptr<MainWindowController> m_mainWindowController;
    std::weak_ptr<kit::Window> m_containingWindow;
    // Read once, when the layout is made.
    bool m_mayShowTimeline;
};

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Movira/layouts/MainWindowLayout.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Observable.h"
#include "kit/ui/ViewController.h"

class ActivityListViewModel;
class CombinedGroupingListViewModel;
class GroupingListViewController;
class MainWindowController;
class PotentiallyMutableDatabase;
class ReapplyRulesBehavior;
class TimelineDataSource;
class TimelineViewController;
class UnfilteredActivityListViewModel;

namespace kit {
class OperationQueue;
}

namespace kit {
class Popover;
class View;
}

// The content under the main window's toolbar: the timeline above the dashboard of the current
// layout. It is the view controller of the sidebar controller's main item; the window
// controller reaches it through that item and is held weakly in return. It is the delegate of
// the layout it shows.
class MainWindowContentViewController : public kit::ViewController, public MainWindowLayoutDelegate {
public:
    static constexpr auto kEditTaskActivityEvent = "MainWindowContentViewController.editTaskActivity";
    static constexpr auto kProjectListIdentifierName = "ProjectList";

    // What the timeline can show for the current range: nothing before the first range, an
    // explainer for ranges longer than a day, else the timeline.
    enum class TimelineAvailability { notInitialized, unsupportedDateRange, available };
    // The longest range the timeline shows: a day, one with a clock change included.
    static constexpr double kMaximumTimelineRange = 25 * 60 * 60;

    static std::shared_ptr<MainWindowContentViewController> make();
    MainWindowContentViewController();
    ~MainWindowContentViewController() override;

    // False until the first activities of the range are shown.
    kit::rx::BehaviorRelay<bool> const& hasFinishedLoadingActivitiesRelay() const { return m_hasFinishedLoadingActivities; }
    kit::rx::BehaviorRelay<std::optional<DateRangeHolder>> const& currentDateRange() const { return m_currentDateRange; }
    kit::rx::BehaviorRelay<std::vector<DateRangeHolder>> const& dateRangesForSelectedActivities() const { return m_dateRangesForSelectedActivities; }
    std::shared_ptr<TimelineViewController> const& timelineViewController() const { return m_timelineViewController; }
    std::shared_ptr<ActivityListViewModel> const& activityList() const { return m_activityList; }
    std::shared_ptr<TimelineDataSource> const& timelineDataSource() const { return m_timelineDataSource; }
    std::shared_ptr<kit::OperationQueue> const& queueForLongRunningTasks() const { return m_queueForLongRunningTasks; }

    TimelineAvailability timelineAvailability() const { return m_timelineAvailability; }
    void setTimelineAvailability(TimelineAvailability availability) { m_timelineAvailability = availability; }
    static TimelineAvailability timelineAvailability(DateRangeHolder const& range);
    // What the area under the toolbar holds, as the menus and zoom read it: the timeline (0), the
    // note that explains why there is none (1), or nothing (2).
    int timelineAreaState() const;

    // Run once by the window's set-up: keeps the database and the queue, follows the range,
    // and binds the activity list (whose search query is `searchText`) and the timeline.
    void bindMainWindowContent(std::shared_ptr<PotentiallyMutableDatabase> db, kit::rx::Observable<DateRangeHolder> dateRange,
        std::shared_ptr<UnfilteredActivityListViewModel> const& unfilteredActivityList,
        std::shared_ptr<CombinedGroupingListViewModel> const& projectGroupingList,
        std::shared_ptr<CombinedGroupingListViewModel> const& filterGroupingList,
        kit::rx::Observable<std::optional<std::string>> searchText, std::shared_ptr<kit::OperationQueue> queue);

    std::shared_ptr<MainWindowController> mainWindowController() const { return m_mainWindowController.lock(); }
    void setMainWindowController(std::weak_ptr<MainWindowController> controller) { m_mainWindowController = std::move(controller); }

    // The sidebar's list of projects, shown below the list of layouts.
    std::shared_ptr<GroupingListViewController> const& projectListController() const { return m_projectListController; }
    void setProjectListController(std::shared_ptr<GroupingListViewController> controller) { m_projectListController = std::move(controller); }

    // The current layout. Setting it deactivates the old one and activates the new one, then
    // hands the new value (none included) to layoutVariable. The content is the delegate of the
    // layout it shows.
    std::shared_ptr<MainWindowLayout> const& layout() const { return m_layout; }
    void setLayout(std::shared_ptr<MainWindowLayout> layout);
    kit::rx::BehaviorRelay<std::shared_ptr<MainWindowLayout>> const& layoutVariable() const { return m_layoutVariable; }

    // MainWindowLayoutDelegate: the window measures time on screen under the new name.
    void detailedIdentifierDidChange() override;

    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }
    void setDb(std::shared_ptr<PotentiallyMutableDatabase> db) { m_db = std::move(db); }

    // Adding (true): the time-entry editor for an entry that ends now, in a popover; starting
    // (false): the timer starter. Both point at `anchor` when it is in a window, else at this
    // controller's view.
    void showAddOrStartTaskActivityPopover(bool adding, std::shared_ptr<kit::View> const& anchor);

    // Opens the editor of the undeleted time entry with `taskActivityID` in a popover at
    // `anchor` (at this controller's view when the anchor is in no window); nothing without a
    // database or such an entry.
    void editTaskActivity(std::int64_t taskActivityID, std::shared_ptr<kit::View> const& anchor);

    // Reapplies the project rules to the shown activities, one run at a time on a queue of its
    // own; made by the content's binding when it has a database.
    static constexpr auto kRuleReapplicationQueueName = "Rule reapplication queue";
    std::shared_ptr<ReapplyRulesBehavior> const& reapplyRulesBehavior() const { return m_reapplyRulesBehavior; }
    // Offers time entries from every app activity the list shows for the current range, with
    // the one project selected in the sidebar suggested; nothing before the content is bound.
    void createTasksFromAllActivities();

private:
    std::shared_ptr<kit::View> positioningView(std::shared_ptr<kit::View> const& anchor);
    void showEditor(std::shared_ptr<kit::ViewController> const& editor, std::shared_ptr<kit::View> const& anchor);

    std::weak_ptr<MainWindowController> m_mainWindowController;
    std::shared_ptr<GroupingListViewController> m_projectListController;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    // The popover shown last, kept while it is open.
    std::shared_ptr<kit::Popover> m_popover;
    std::shared_ptr<MainWindowLayout> m_layout;
    kit::rx::BehaviorRelay<std::shared_ptr<MainWindowLayout>> m_layoutVariable { nullptr };
    kit::rx::BehaviorRelay<bool> m_hasFinishedLoadingActivities { false };
    kit::rx::BehaviorRelay<std::optional<DateRangeHolder>> m_currentDateRange { std::nullopt };
    kit::rx::BehaviorRelay<std::vector<DateRangeHolder>> m_dateRangesForSelectedActivities { {} };
    std::shared_ptr<TimelineViewController> m_timelineViewController;
    std::shared_ptr<ActivityListViewModel> m_activityList;
    std::shared_ptr<TimelineDataSource> m_timelineDataSource;
    std::shared_ptr<kit::OperationQueue> m_queueForLongRunningTasks;
    TimelineAvailability m_timelineAvailability = TimelineAvailability::notInitialized;
    std::shared_ptr<ReapplyRulesBehavior> m_reapplyRulesBehavior;
    kit::DisposeBag m_disposeBag;
};

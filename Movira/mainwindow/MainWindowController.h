#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Movira/mainwindow/MainWindowDataFlow.h"
#include "Movira/mainwindow/SidebarViewController.h"
#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "kit/foundation/Disposable.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/rx/Observable.h"
#include "kit/rx/PublishSubject.h"
#include "kit/rx/Unit.h"
#include "kit/ui/DateRangePickerValue.h"
#include "kit/ui/Toolbar.h"
#include "kit/ui/UserInterfaceValidation.h"
#include "kit/ui/Window.h"
#include "kit/ui/WindowController.h"

class CombinedGroupingListViewModel;
class DetailLayout;
class DeviceSelectionButtonController;
class GroupingListViewController;
class MainAppPreferences;
class MainWindowContentViewController;
class MainWindowLayout;
class OngoingTaskActivityManager;
class OverviewLayout;
class PotentiallyMutableDatabase;
class ReportsLayout;
class ScreenDurationTracker;
class TeamsLayout;
class UnfilteredActivityListViewModel;

namespace kit {
class Button;
class DateRangePickerView;
class OperationQueue;
class Popover;
class ProgressIndicator;
class SearchField;
class Storyboard;
}

// The window controller of the main program's one main window. The application delegate
// instantiates it from the storyboard "Main" and shows its window; when it shows onboarding it
// closes the window and lets go of the controller, and the next showing makes a new one. The
// controller holds the toolbar's outlets and code-made items, the layouts, the list models, the
// running-timer manager and two queues for long work; it is the delegate of its window and its
// toolbar, and hears the tracker's timer changes on the distributed centre.
class MainWindowController : public kit::WindowController,
                             public kit::WindowDelegate,
                             public kit::ToolbarDelegate,
                             public kit::MenuItemValidation,
                             public SidebarViewControllerDelegate {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kStoryboardName = "Main";
    static constexpr auto kStoryboardIdentifier = "MainWindowController";
    static constexpr auto kFrameAutosaveName = "MainWindowController";

    static constexpr auto kNewProjectItemIdentifier = "info.quenfold.Movira2.newProject";
    static constexpr auto kCustomSearchItemIdentifier = "info.quenfold.Movira2.customSearchItem";
    static constexpr auto kLeftSidebarTrackingSeparatorPrefix = "info.quenfold.Movira2.leftSidebarTrackingSeparator.";
    static constexpr auto kDataProcessingQueueName = "Data processing queue";
    static constexpr auto kDataPrefetchingQueueName = "Data prefetching queue";

    // Settings in the main program's domain. Note the point in the display counter's key.
    static constexpr auto kMainWindowDisplayCountKey = "MainWindowController.mainWindowDisplayCount";
    static constexpr auto kHideToolbarButtonLabelsKey = "MainWindowController_hideToolbarButtonLabels";
    static constexpr auto kUseCompactToolbarStyleKey = "MainWindowController_useCompactToolbarStyle";
    static constexpr auto kColorStopTimerItemForCurrentTimerProjectKey = "MainWindowController_colorStopTimerItemForCurrentTimerProject";

    // The window used with sample data, centred on the main screen.
    static constexpr double kSampleDataWindowWidth = 1360;
    static constexpr double kSampleDataWindowHeight = 765;

    static constexpr auto kAddTaskActivityAction = "addTaskActivity:";
    static constexpr auto kStartTaskActivityAction = "startTaskActivity:";
    static constexpr auto kStopTaskActivityAction = "stopTaskActivity:";
    static constexpr auto kEditLatestTaskActivityAction = "editLatestTaskActivity:";
    static constexpr auto kAddProjectAction = "addProject:";
    static constexpr auto kUpdateTaskActivityItemsAction = "updateTaskActivityItems";

    // How far the window's set-up got: not run yet, completed, or stopped at a precondition.
    enum class SetUpOutcome { NotRun, Completed, MissingDateRangePicker, MissingContent, MissingDatabase };
    static std::string describe(SetUpOutcome outcome);

    // Registers the scene "MainWindowController" of the storyboard "Main": the window, its
    // toolbar and the sidebar with the content, all built in code.
    static void registerInStoryboard();
    // The controller over a window made elsewhere (the platform's "initWithWindow:").
    static std::shared_ptr<MainWindowController> makeWithWindow(std::shared_ptr<kit::Window> window);

    enum class Origin { Storyboard, Window };
    MainWindowController(Private, Origin origin, std::shared_ptr<kit::Window> window);
    ~MainWindowController() override;

    void awakeFromNib() override;
    void loadWindow() override;
    void windowDidLoad() override;

    // kit::WindowDelegate
    void windowDidBecomeKey(kit::Window& window) override;

    // kit::ToolbarDelegate: the three items built in code, by identifier; the same object every
    // time, none before they are built or for any other identifier.
    std::shared_ptr<kit::ToolbarItem> itemForItemIdentifier(kit::Toolbar& toolbar, std::string const& identifier,
        bool willBeInserted) override;

    // SidebarViewControllerDelegate
    void sidebarDidSelectItem(SidebarViewController& sidebar, std::shared_ptr<SidebarItem> const& item) override;
    void sidebarRequestsToHideItem(SidebarViewController& sidebar, std::shared_ptr<SidebarItem> const& item) override;

    // The content controller of this window: the view controller of the sidebar controller's
    // main item; none when any link is missing or of another kind.
    std::shared_ptr<MainWindowContentViewController> mainWindowContentViewController();

    // Shows the activities layout in the grouping mode at `modeIndex`.
    void selectDetailLayoutWithModeIndex(long modeIndex);
    // Opens the editor of the time entry with `taskActivityID`, anchored at the add button.
    void editTaskActivity(std::int64_t taskActivityID);

    // Puts the code-made items into the toolbar once; the set-up schedules it after it returns.
    void prepareToolbar();

    // Timer controls.
    void updateTaskActivityItems();
    void addTaskActivity(std::shared_ptr<kit::Object> const& sender);
    void startTaskActivity(std::shared_ptr<kit::Object> const& sender);
    void stopTaskActivity();
    void editLatestTaskActivity();
    // True when it told the user that no tracker runs (nothing is started then).
    bool ensureTrackerRunning();

    // The date range: presets, steps and the expanded picker.
    // The range kept between runs, as the picker's data form. No separator in the key.
    static constexpr auto kDateRangeKey = "MainWindowControllerDateRange";
    static constexpr auto kDateFormatTemplate = "EEE dd MMM y";
    static constexpr auto kSelectTodayAction = "selectToday:";
    static constexpr auto kSelectYesterdayAction = "selectYesterday:";
    static constexpr auto kSelectThisWeekAction = "selectThisWeek:";
    static constexpr auto kSelectThisMonthAction = "selectThisMonth:";
    static constexpr auto kSelectThisYearAction = "selectThisYear:";
    static constexpr auto kSelectPastDaysAction = "selectPastDays:";
    static constexpr auto kSelectPreviousDateRangeAction = "selectPreviousDateRange:";
    static constexpr auto kSelectNextDateRangeAction = "selectNextDateRange:";
    static constexpr auto kSelectCustomDateRangeAction = "selectCustomDateRange:";

    // The range a preset action's sender stands for, told by the sender's action (and a past
    // days item's tag, the day count), with the hour shift of now; none for a sender that is no
    // menu item, has no or another action, or a day count below 1.
    std::optional<kit::DateRangePickerValue> presetDateRange(std::shared_ptr<kit::Object> const& sender) const;
    // Writes the preset of the sender into the picker; the six preset actions come here.
    void selectDateRangePreset(std::shared_ptr<kit::Object> const& sender);
    // Moves the picker's range by `steps` of its own unit.
    void stepDateRange(long steps);
    void selectCustomDateRange();
    // The picker's values from the first range on: main thread, shared, replaying the latest.
    kit::rx::Observable<kit::DateRangePickerValue> const& selectedDateRange() const { return m_selectedDateRange; }
    // The range's start at the day-start hour and the end of the day holding its end, in the
    // current calendar; the range's own ends where either cannot be formed.
    static DateRangeHolder makeDateRangeHolder(kit::DateRangePickerValue const& range, long long hourShift);


    // The content's data flow, the derived values, the filters and the unassigned-time hint.
    static constexpr auto kShowFiltersAction = "showFilters:";
    static constexpr auto kSearchAction = "search:";
    static constexpr auto kFilterSelectionChangedEvent = "MainWindowController.filterSelectionChanged";
    static constexpr auto kAtLeastOneFilterSelectedEvent = "MainWindowController.atLeastOneFilterSelected";
    static constexpr auto kShowFiltersEvent = "MainWindowController.showFilters";
    static constexpr auto kFilterListIdentifierName = "FilterList";
    static constexpr auto kAppearanceChangedNotification = "AppleInterfaceThemeChangedNotification";
    // The filters button's title, image, tooltip and font for the filter list's selection.
    void updateFiltersButton(std::vector<std::shared_ptr<GroupingListElement>> const& selected);
    // Reports a change of the selected filters; the first list only clears `isFirstList`.
    static void logFilterSelectionChange(std::vector<std::int64_t> const& identifiers, bool& isFirstList);
    // Opens the filter list in a new popover, unless the last one is still shown.
    void showFilters(std::shared_ptr<kit::Object> const& sender);
    // Puts the keyboard focus into the search field.
    void search();
    // Offers the hint about the timeline's suggestions when the durations call for it; runs on
    // the thread the durations arrive on and touches no view.
    void enqueueTaskSuggestionsHint(ItemDurations const& durations);
    // The timeline and its bounds while it is shown; main thread.
    std::optional<Hint::Anchor> taskSuggestionsHintAnchor();
    // What the hint facility keeps: holds the controller weakly and gives nothing once it is
    // gone, its window is not visible, or when asked off the main thread.
    static Hint::ViewGetter taskSuggestionsHintGetter(std::weak_ptr<MainWindowController> controller);
    // Where enqueueTaskSuggestionsHint hands the hint; the hint facility by default.
    using HintEnqueuer = std::function<void(Hint const& hint, Hint::ViewGetter getter)>;
    void setTaskSuggestionsHintEnqueuer(HintEnqueuer enqueuer) { m_hintEnqueuer = std::move(enqueuer); }

    kit::rx::BehaviorRelay<DeviceSelection> const& deviceSelectionRelay() const { return m_deviceSelectionRelay; }
    kit::rx::Observable<std::optional<std::vector<Device>>> const& deviceFilter() const { return m_deviceFilter; }
    // As the durations function gives them, and shared from the empty value for the lists.
    kit::rx::Observable<ItemDurations> const& totalDurationsByElement() const { return m_totalDurationsByElement; }
    kit::rx::Observable<ItemDurations> const& sharedDurations() const { return m_sharedDurations; }
    kit::rx::Observable<std::optional<DateRangeHolder>> const& timeFilter() const { return m_timeFilter; }
    kit::rx::Observable<std::optional<std::string>> const& searchText() const { return m_searchText; }
    std::shared_ptr<ProjectAndTimeHeaderView> const& projectAndTimeHeaderView() const { return m_projectAndTimeHeaderView; }
    kit::rx::Observable<std::optional<std::vector<DashboardSection>>> const& noDataLayoutWithoutHeader() const { return m_noDataLayoutWithoutHeader; }
    kit::rx::Observable<std::optional<std::vector<DashboardSection>>> const& noDataLayoutWithHeader() const { return m_noDataLayoutWithHeader; }
    kit::rx::Observable<double> const& durationThreshold() const { return m_durationThreshold; }

    // Layouts: the fixed list, the visible ones, selection, hiding and remembering.
    static constexpr auto kHiddenLayoutIdentifiersKey = "MainWindowController_hiddenLayoutIdentifiers";
    static constexpr auto kMostRecentLayoutIndexKey = "MainWindowController_mostRecentLayoutIndex";
    static constexpr auto kRestoresMostRecentLayoutKey = "MainWindowController_restoresMostRecentLayout";
    static constexpr auto kRequestedToHideItemEvent = "MainWindowController.requestedToHideItem";
    static constexpr auto kLayoutIdentifierAttribute = "layoutIdentifier";
    static constexpr auto kSelectMainWindowTabAction = "selectMainWindowTab:";
    static constexpr auto kSelectDetailLayoutWithModeAction = "selectDetailLayoutWithMode:";
    // The four layouts in their fixed order: details, overview, reports, teams. Positions in
    // this list are menu tags; positions among the visible ones are sidebar rows.
    std::vector<std::shared_ptr<MainWindowLayout>> allLayouts() const;
    // allLayouts without the hidden ones, read from the settings on every call.
    std::vector<std::shared_ptr<MainWindowLayout>> visibleLayouts() const;
    // The window's content view controller when it is the sidebar controller.
    std::shared_ptr<SidebarViewController> sidebarViewController();
    // The visible position to show at set-up: the remembered one unless restoring is off.
    static long long layoutIndexToRestore(MainAppPreferences const& preferences);
    // Fills the sidebar with the visible layouts and the project tree, then becomes its delegate.
    void prepareSidebar();
    // Shows the layout at `index` among all layouts; nothing outside 0 to 3.
    void selectLayoutAtIndex(long index);
    // selectLayoutAtIndex with the sender's tag.
    void selectMainWindowTab(std::shared_ptr<kit::Object> const& sender);
    // selectDetailLayoutWithModeIndex with the sender's tag.
    void selectDetailLayoutWithMode(std::shared_ptr<kit::Object> const& sender);
    // The sidebar's choice becomes the content's layout.
    void switchToLayout(std::shared_ptr<SidebarItem> const& item);
    // Leaves a layout that may be hidden out of the sidebar, for good.
    void hideLayoutItem(SidebarViewController& sidebar, std::shared_ptr<SidebarItem> const& item);

    // Key-window tracking.
    static constexpr auto kUserInteractionEvent = "Parvex.UserInteraction";
    static constexpr auto kWindowDidBecomeKeyEvent = "Parvex.UserInteraction.windowDidBecomeKey";
    void windowDidResignKey(kit::Window& window) override;
    void windowWillClose(kit::Window& window) override;
    // Keeps one measurement of time on screen, named by the current layout, running while
    // the window is key; a new name ends one measurement and starts the next.
    void updateScreenDurationTracking();

    // Menu validation and the activity, rule and timeline actions.
    static constexpr auto kReapplyAllRulesAction = "reapplyAllRules:";
    static constexpr auto kCreateTasksFromAllActivitiesAction = "createTasksFromAllActivities:";
    static constexpr auto kZoomTimelineInAction = "zoomTimelineIn:";
    static constexpr auto kZoomTimelineOutAction = "zoomTimelineOut:";
    static constexpr auto kClearTimelineSelectionAction = "clearTimelineSelection:";
    static constexpr auto kToggleArchivedProjectVisibilityGloballyAction = "toggleArchivedProjectVisibilityGlobally:";
    // The content's timeline area state while it shows the timeline (not its explainer, not
    // nothing): only then does the timeline zoom.
    static constexpr int kTimelineAreaShown = 0;

    // kit::MenuItemValidation: enables the window's items and brings their titles, checkmarks
    // and the start-timer shortcut up to date; items of other actions stay as they are.
    bool validateMenuItem(kit::MenuItem& item) override;
    // kit::WindowDelegate: the database's undo manager; none before the set-up took the
    // database, so that the window keeps its own.
    std::shared_ptr<kit::UndoManager> windowWillReturnUndoManager(kit::Window& window) override;

    // The project rules applied again to every activity shown.
    void reapplyAllRules();
    // Time entries from all activities of the content, on a later pass of the main queue.
    void createTasksFromAllActivities();
    // An activity list's request: its selected activities become time entries, suggesting the
    // one project clicked or selected in the sidebar.
    void createTasksFromSelectedActivitiesRequested(std::shared_ptr<kit::Object> const& sender);
    void zoomTimelineIn(std::shared_ptr<kit::Object> const& sender);
    void zoomTimelineOut(std::shared_ptr<kit::Object> const& sender);
    void clearTimelineSelection();
    void toggleArchivedProjectVisibilityGlobally();

    // Outlets, set by the storyboard scene.
    std::shared_ptr<kit::DateRangePickerView> const& dateRangePicker() const { return m_dateRangePicker; }
    void setDateRangePicker(std::shared_ptr<kit::DateRangePickerView> picker) { m_dateRangePicker = std::move(picker); }
    std::shared_ptr<kit::ToolbarItem> const& dateRangePickerItem() const { return m_dateRangePickerItem; }
    void setDateRangePickerItem(std::shared_ptr<kit::ToolbarItem> item) { m_dateRangePickerItem = std::move(item); }
    std::shared_ptr<kit::SearchField> const& searchField() const { return m_searchField; }
    void setSearchField(std::shared_ptr<kit::SearchField> field) { m_searchField = std::move(field); }
    std::shared_ptr<kit::Button> const& addTaskActivityButton() const { return m_addTaskActivityButton; }
    void setAddTaskActivityButton(std::shared_ptr<kit::Button> button) { m_addTaskActivityButton = std::move(button); }
    std::shared_ptr<kit::ToolbarItem> const& addTaskActivityItem() const { return m_addTaskActivityItem; }
    void setAddTaskActivityItem(std::shared_ptr<kit::ToolbarItem> item) { m_addTaskActivityItem = std::move(item); }
    std::shared_ptr<kit::Button> const& startTaskActivityButton() const { return m_startTaskActivityButton; }
    void setStartTaskActivityButton(std::shared_ptr<kit::Button> button) { m_startTaskActivityButton = std::move(button); }
    std::shared_ptr<kit::ToolbarItem> const& startTaskActivityItem() const { return m_startTaskActivityItem; }
    void setStartTaskActivityItem(std::shared_ptr<kit::ToolbarItem> item) { m_startTaskActivityItem = std::move(item); }
    std::shared_ptr<kit::Button> const& deviceSelectionButton() const { return m_deviceSelectionButton; }
    void setDeviceSelectionButton(std::shared_ptr<kit::Button> button) { m_deviceSelectionButton = std::move(button); }
    std::shared_ptr<kit::ToolbarItem> const& deviceSelectionItem() const { return m_deviceSelectionItem; }
    void setDeviceSelectionItem(std::shared_ptr<kit::ToolbarItem> item) { m_deviceSelectionItem = std::move(item); }
    std::shared_ptr<kit::Button> const& showFiltersButton() const { return m_showFiltersButton; }
    void setShowFiltersButton(std::shared_ptr<kit::Button> button) { m_showFiltersButton = std::move(button); }
    std::shared_ptr<kit::ProgressIndicator> const& progressIndicator() const { return m_progressIndicator; }
    void setProgressIndicator(std::shared_ptr<kit::ProgressIndicator> indicator) { m_progressIndicator = std::move(indicator); }
    std::shared_ptr<kit::ToolbarItem> const& leftSpacerItem() const { return m_leftSpacerItem; }
    void setLeftSpacerItem(std::shared_ptr<kit::ToolbarItem> item) { m_leftSpacerItem = std::move(item); }
    std::shared_ptr<kit::ToolbarItem> const& searchFieldItem() const { return m_searchFieldItem; }
    void setSearchFieldItem(std::shared_ptr<kit::ToolbarItem> item) { m_searchFieldItem = std::move(item); }
    bool tasksAvailable() const { return m_tasksAvailable; }
    bool addTaskButtonEnabled() const { return m_addTaskButtonEnabled; }

    // What the controller made and holds.
    std::string const& leftSidebarTrackingSeparatorIdentifier() const { return m_leftSidebarTrackingSeparatorIdentifier; }
    std::shared_ptr<kit::ToolbarItem> const& newProjectItem() const { return m_newProjectItem; }
    std::shared_ptr<kit::ToolbarItem> const& leftSidebarTrackingSeparatorItem() const { return m_leftSidebarTrackingSeparatorItem; }
    std::shared_ptr<kit::ToolbarItem> const& searchItem() const { return m_searchItem; }
    std::shared_ptr<DeviceSelectionButtonController> const& devicesButtonController() const { return m_devicesButtonController; }
    std::shared_ptr<GroupingListViewController> const& filterListController() const { return m_filterListController; }
    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }
    std::shared_ptr<OngoingTaskActivityManager> const& ongoingTaskActivityManager() const { return m_ongoingTaskActivityManager; }
    std::shared_ptr<kit::OperationQueue> const& backgroundQueue() const { return m_backgroundQueue; }
    std::shared_ptr<kit::OperationQueue> const& prefetchQueue() const { return m_prefetchQueue; }
    std::shared_ptr<UnfilteredActivityListViewModel> const& unfilteredActivityList() const { return m_unfilteredActivityList; }
    std::shared_ptr<CombinedGroupingListViewModel> const& projectGroupingList() const { return m_projectGroupingList; }
    std::shared_ptr<CombinedGroupingListViewModel> const& filterGroupingList() const { return m_filterGroupingList; }
    std::shared_ptr<OverviewLayout> const& overviewLayout() const { return m_overviewLayout; }
    std::shared_ptr<DetailLayout> const& detailLayout() const { return m_detailLayout; }
    std::shared_ptr<ReportsLayout> const& reportsLayout() const { return m_reportsLayout; }
    std::shared_ptr<TeamsLayout> const& teamsLayout() const { return m_teamsLayout; }
    kit::rx::PublishSubject<kit::rx::Unit> const& windowDidBecomeKeySubject() const { return m_windowDidBecomeKeySubject; }
    bool didBecomeKeyBefore() const { return m_didBecomeKeyBefore; }
    std::shared_ptr<kit::Popover> const& filterListPopover() const { return m_filterListPopover; }
    std::shared_ptr<ScreenDurationTracker> const& screenDurationTracker() const { return m_screenDurationTracker; }
    bool toolbarPrepared() const { return m_toolbarPrepared; }
    SetUpOutcome setUpOutcome() const { return m_setUpOutcome; }
    // The range the content's queries use, made by the set-up's date-range step for the later
    // steps: main thread, shared, replaying its latest holder.
    kit::rx::Observable<DateRangeHolder> const& selectedDateRangeHolder() const { return m_selectedDateRangeHolder; }

    // Whether a busy queue shows after 0.2 s and an idle one after 0.1 s: one value, later.
    static kit::rx::Observable<bool> delayedBusyState(bool busy);
    // Centres the sample-data window on a screen's visible frame, within it.
    static kit::Rect sampleDataWindowFrame(kit::Rect visibleFrame);
    static void applySampleDataWindowFrame(kit::Window& window, kit::Rect visibleFrame);

private:
    void initializeMainWindowController();
    void buildStoryboardScene();
    // The storyboard's window before it loads, else the loaded one.
    kit::Window* sceneWindow();
    std::optional<SetUpOutcome> failedPrecondition();
    void reportFailedSetUp(SetUpOutcome outcome);

    // The set-up's steps, in the order windowDidLoad runs them.
    void bindHourShift();
    void setUpToolbar();
    void bindProgressIndicator();
    void bindDateRange();
    void observeTaskActivityChanges();
    void bindSelectedDateRangeHolder();
    void bindContentDataFlow();
    void reloadListsOnAppearanceChange();
    void observeTimerChanges();
    void bindTimelineSelection();
    void bindSearchText();
    void bindMainWindowContent();
    void bindSearchAndBatchCreatePreview();
    void bindActivityListDerivedValues();
    void bindTitleAndRightSidebar();
    void restoreMostRecentLayout();
    void rememberCurrentLayout();
    void scheduleSampleDataWindowFrame();

    void makeNewProjectItem();
    void makeTrackingSeparatorItem();
    void makeSearchItem();
    void updateAddTaskActivityButton(bool hideLabels);
    void updateStartTaskActivityButton(bool hideLabels);
    bool tintsStopTimerImage() const;
    void registerActions();

    // The date range: its actions and the first range.
    void registerDateRangeActions();
    // A request of a link when one waits (taken), else the stored range, else today.
    static kit::DateRangePickerValue firstDateRange();
    // Keeps every range of the picker for the next run.
    static void dateRangeChanged(kit::DateRangePickerValue const& range);
    // Shows the range a link asked for while the window is open.
    void takeRequestedDateRange();
    kit::rx::Observable<long long> m_hourShift;
    kit::rx::Observable<kit::DateRangePickerValue> m_selectedDateRange;

    // The data flow: its actions, the filters button and the hint.
    void registerDataFlowActions();
    void bindFiltersButton();
    void bindFilterSelectionAnalytics();
    void bindFilterList();
    kit::rx::BehaviorRelay<DeviceSelection> m_deviceSelectionRelay { DeviceSelection::all() };
    kit::rx::Observable<std::optional<std::vector<Device>>> m_deviceFilter;
    kit::rx::Observable<ItemDurations> m_totalDurationsByElement;
    kit::rx::Observable<ItemDurations> m_sharedDurations;
    kit::rx::Observable<std::optional<DateRangeHolder>> m_timeFilter;
    kit::rx::Observable<std::optional<std::string>> m_searchText;
    std::shared_ptr<ProjectAndTimeHeaderView> m_projectAndTimeHeaderView;
    kit::rx::Observable<std::optional<std::vector<DashboardSection>>> m_noDataLayoutWithoutHeader;
    kit::rx::Observable<std::optional<std::vector<DashboardSection>>> m_noDataLayoutWithHeader;
    kit::rx::Observable<double> m_durationThreshold;
    HintEnqueuer m_hintEnqueuer;

    // The layouts: their actions and the sidebar rows.
    void registerLayoutActions();
    static std::vector<std::shared_ptr<SidebarItem>> sidebarItems(std::vector<std::shared_ptr<MainWindowLayout>> const& layouts);

    // Key-window tracking: ending the measurement.
    void endScreenDurationTracking();
    void endTrackingWhenTheProgramTerminates();
    bool m_endsTrackingAtTermination = false;

    // The menus and the activity, rule and timeline actions.
    void registerMenuAndTimelineActions();
    enum class Zoom { In, Out };
    void zoomTimeline(Zoom zoom, std::shared_ptr<kit::Object> const& sender);

    // Fields, in the order the controller's creation sets them.
    std::string m_leftSidebarTrackingSeparatorIdentifier;
    std::shared_ptr<kit::DateRangePickerView> m_dateRangePicker;
    std::shared_ptr<kit::ToolbarItem> m_dateRangePickerItem;
    std::shared_ptr<kit::SearchField> m_searchField;
    std::shared_ptr<kit::Button> m_addTaskActivityButton;
    std::shared_ptr<kit::ToolbarItem> m_addTaskActivityItem;
    std::shared_ptr<kit::Button> m_startTaskActivityButton;
    std::shared_ptr<kit::ToolbarItem> m_startTaskActivityItem;
    std::shared_ptr<kit::Button> m_deviceSelectionButton;
    std::shared_ptr<kit::ToolbarItem> m_deviceSelectionItem;
    std::shared_ptr<DeviceSelectionButtonController> m_devicesButtonController;
    std::shared_ptr<kit::Button> m_showFiltersButton;
    std::shared_ptr<kit::ProgressIndicator> m_progressIndicator;
    std::shared_ptr<kit::ToolbarItem> m_leftSpacerItem;
    std::shared_ptr<kit::ToolbarItem> m_searchFieldItem;
    std::shared_ptr<kit::ToolbarItem> m_newProjectItem;
    std::shared_ptr<kit::ToolbarItem> m_leftSidebarTrackingSeparatorItem;
    std::shared_ptr<kit::ToolbarItem> m_searchItem;
    std::shared_ptr<GroupingListViewController> m_filterListController;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    std::shared_ptr<OngoingTaskActivityManager> m_ongoingTaskActivityManager;
    std::shared_ptr<kit::OperationQueue> m_backgroundQueue;
    std::shared_ptr<kit::OperationQueue> m_prefetchQueue;
    bool m_tasksAvailable = true;
    bool m_addTaskButtonEnabled = true;
    std::shared_ptr<UnfilteredActivityListViewModel> m_unfilteredActivityList;
    std::shared_ptr<CombinedGroupingListViewModel> m_projectGroupingList;
    std::shared_ptr<CombinedGroupingListViewModel> m_filterGroupingList;
    std::shared_ptr<OverviewLayout> m_overviewLayout;
    std::shared_ptr<DetailLayout> m_detailLayout;
    std::shared_ptr<ReportsLayout> m_reportsLayout;
    std::shared_ptr<TeamsLayout> m_teamsLayout;
    kit::rx::PublishSubject<kit::rx::Unit> m_windowDidBecomeKeySubject;
    bool m_didBecomeKeyBefore = false;
    std::shared_ptr<kit::Popover> m_filterListPopover;
    std::shared_ptr<ScreenDurationTracker> m_screenDurationTracker;
    bool m_toolbarPrepared = false;
    kit::rx::Observable<DateRangeHolder> m_selectedDateRangeHolder;

    Origin m_origin;
    // The storyboard scene's window, until loading hands it to the controller.
    std::shared_ptr<kit::Window> m_sceneWindow;
    SetUpOutcome m_setUpOutcome = SetUpOutcome::NotRun;

    // The last members, so that they end first: the timer-change observation on the
    // distributed centre, then every subscription.
    kit::DisposeBag m_disposeBag;
    kit::Disposable m_distributedObserver;
};

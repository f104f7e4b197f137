#include "Movira/mainwindow/MainWindowController.h"

#include <cmath>

#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/layouts/OverviewLayout.h"
#include "Movira/layouts/ReportsLayout.h"
#include "Movira/layouts/TeamsLayout.h"
#include "Movira/lists/GroupingListViewController.h"
#include "frameworks/MoviraDatabase/ObserveNotifications.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/DeviceSelectionButtonController.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "frameworks/MoviraUI/ScreenDurationTracker.h"
#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"
#include "frameworks/MoviraUI/SymbolImages.h"
#include "frameworks/MoviraUI/UnfilteredActivityListViewModel.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/UUID.h"
#include "kit/rx/Create.h"
#include "kit/rx/MainScheduler.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Button.h"
#include "kit/ui/Color.h"
#include "kit/ui/DateRangePickerView.h"
#include "kit/ui/Event.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Popover.h"
#include "kit/ui/ProgressIndicator.h"
#include "kit/ui/Screen.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/Storyboard.h"

namespace {

constexpr double kToolbarSymbolPointSize = 22;
constexpr double kSearchFieldWidth = 200;
constexpr double kBusyDelay = 0.2;
constexpr double kIdleDelay = 0.1;

constexpr auto kEventPrefix = "MainWindowController.";
constexpr auto kContentAddTaskActivityEvent = "MainWindowContentViewController.addTaskActivity";
constexpr auto kContentStartTaskActivityEvent = "MainWindowContentViewController.startTaskActivity";

// A toolbar symbol: medium weight, large scale, no fallback image.
std::optional<kit::Image> toolbarSymbol(std::string_view name)
{
    return fromSystemSymbolName(name, std::nullopt, kToolbarSymbolPointSize, kit::FontWeight::Medium, CustomSymbolScale::Large,
        SymbolFrame::Natural, [] { return std::optional<kit::Image>(); });
}

bool hideToolbarButtonLabels()
{
    return MainAppPreferences::sharedInstance()->getBool(MainWindowController::kHideToolbarButtonLabelsKey).value_or(false);
}

// The suffix of a timer action's usage event, by what sent it.
enum class SenderKind { Button, MenuItem, Other };

SenderKind kindOf(std::shared_ptr<kit::Object> const& sender)
{
    if (std::dynamic_pointer_cast<kit::Button>(sender))
        return SenderKind::Button;
    if (std::dynamic_pointer_cast<kit::MenuItem>(sender))
        return SenderKind::MenuItem;
    return SenderKind::Other;
}

std::string eventName(std::string_view action, SenderKind kind)
{
    static constexpr char const* kSuffixes[] = { "ButtonPressed", "MenuItemPressed", "Pressed" };
    return std::string(kEventPrefix) + std::string(action) + kSuffixes[static_cast<int>(kind)];
}

}

std::string MainWindowController::describe(SetUpOutcome outcome)
{
    switch (outcome) {
    case SetUpOutcome::NotRun:
        return "not run";
    case SetUpOutcome::Completed:
        return "completed";
    case SetUpOutcome::MissingDateRangePicker:
        return "stopped: the window has no date-range picker";
    case SetUpOutcome::MissingContent:
        return "stopped: the window's content controller was not found";
    case SetUpOutcome::MissingDatabase:
        return "stopped: no database is open";
    }
    return {};
}

void MainWindowController::registerInStoryboard()
{
    kit::Storyboard::registerController(kStoryboardName, kStoryboardIdentifier, [](kit::Storyboard const&) -> std::shared_ptr<kit::Object> {
        auto controller = std::make_shared<MainWindowController>(Private(), Origin::Storyboard, nullptr);
        controller->buildStoryboardScene();
        return controller;
    });
}

std::shared_ptr<MainWindowController> MainWindowController::makeWithWindow(std::shared_ptr<kit::Window> window)
{
    return std::make_shared<MainWindowController>(Private(), Origin::Window, std::move(window));
}

MainWindowController::MainWindowController(Private, Origin origin, std::shared_ptr<kit::Window> window)
    : kit::WindowController(std::move(window))
    , m_origin(origin)
{
    initializeMainWindowController();
    registerActions();
}

// Reports the running measurement of time on screen, which would otherwise be lost, then
// leaves the distributed centre first, then (with the dispose bag, which ends right after) the
// local one. Only through the observations' own handles: a controller that the program lets go
// of while it exits may outlive the centres themselves.
MainWindowController::~MainWindowController()
{
    endScreenDurationTracking();
    m_distributedObserver.dispose();
}

void MainWindowController::initializeMainWindowController()
{
    m_leftSidebarTrackingSeparatorIdentifier = std::string(kLeftSidebarTrackingSeparatorPrefix) + kit::UUID().uuidString();
    m_filterListController = GroupingListViewController::make();
    m_backgroundQueue = kit::OperationQueue::make(kDataProcessingQueueName, kit::QualityOfService::UserInitiated);
    m_prefetchQueue = kit::OperationQueue::make(kDataPrefetchingQueueName, kit::QualityOfService::UserInitiated);
    m_tasksAvailable = true;
    m_addTaskButtonEnabled = true;
    m_projectGroupingList = CombinedGroupingListViewModel::make();
    m_filterGroupingList = CombinedGroupingListViewModel::make();
    m_overviewLayout = OverviewLayout::make();
    m_detailLayout = DetailLayout::make();
    m_reportsLayout = ReportsLayout::make();
    m_teamsLayout = TeamsLayout::make();
    m_didBecomeKeyBefore = false;
    m_toolbarPrepared = false;
}

void MainWindowController::registerActions()
{
    addAction(kAddTaskActivityAction, &MainWindowController::addTaskActivity);
    addAction(kStartTaskActivityAction, &MainWindowController::startTaskActivity);
    addAction(kStopTaskActivityAction, &MainWindowController::stopTaskActivity);
    addAction(kEditLatestTaskActivityAction, &MainWindowController::editLatestTaskActivity);
    addAction(kUpdateTaskActivityItemsAction, &MainWindowController::updateTaskActivityItems);
    registerDateRangeActions();
    registerDataFlowActions();
    registerLayoutActions();
    registerMenuAndTimelineActions();
}

// The scene: a window with the toolbar's outlet items and a flexible space, and the sidebar
// controller with the content in its main item. The window is handed over when it loads.
void MainWindowController::buildStoryboardScene()
{
    auto self = sharedAs<MainWindowController>();
    auto window = kit::Window::make({ { 0, 0 }, { 1200, 720 } },
        kit::Window::kDefaultStyle | kit::WindowStyleMask::FullSizeContentView);
    window->setTitle("Movira");
    window->setDelegate(std::static_pointer_cast<kit::WindowDelegate>(self));

    auto sidebar = SidebarViewController::make();
    sidebar->setSidebarItem(kit::SplitViewItem::make(SidebarContentController::make(), kit::SplitViewItemBehavior::Sidebar));
    sidebar->setMainItem(kit::SplitViewItem::make(MainWindowContentViewController::make()));
    sidebar->addSplitViewItem(sidebar->sidebarItem());
    sidebar->addSplitViewItem(sidebar->mainItem());
    sidebar->awakeFromNib();
    window->setContentViewController(sidebar);

    auto toolbar = kit::Toolbar::make("MainWindowToolbar");
    toolbar->setDelegate(std::static_pointer_cast<kit::ToolbarDelegate>(self));
    auto itemWithView = [](std::string identifier, std::string label, std::shared_ptr<kit::View> view) {
        auto item = kit::ToolbarItem::make(std::move(identifier));
        item->setLabel(std::move(label));
        item->setView(std::move(view));
        return item;
    };
    auto buttonFor = [&self](std::string title, kit::Selector action) {
        auto button = kit::Button::make(std::move(title), action, self);
        button->setBezelStyle(kit::BezelStyle::TexturedRounded);
        return button;
    };

    m_leftSpacerItem = kit::ToolbarItem::make("leftSpacer");
    m_dateRangePicker = kit::DateRangePickerView::make({ { 0, 0 }, { 260, 24 } });
    m_dateRangePickerItem = itemWithView("dateRangePicker", kit::localized("Date Range", "Toolbar item label of the date-range picker."), m_dateRangePicker);
    m_progressIndicator = kit::ProgressIndicator::make(kit::ProgressIndicatorStyle::Spinning);
    m_progressIndicator->setDisplayedWhenStopped(false);
    auto progressItem = itemWithView("progressIndicator", {}, m_progressIndicator);
    m_addTaskActivityButton = buttonFor(kit::localized("Add Time Entry", "Button to add a time entry."), kAddTaskActivityAction);
    m_addTaskActivityItem = itemWithView("addTaskActivity", kit::localized("Add Time Entry", "Button to add a time entry."), m_addTaskActivityButton);
    m_startTaskActivityButton = buttonFor(kit::localized("Start Timer", "Button to start a new timer."), kStartTaskActivityAction);
    m_startTaskActivityItem = itemWithView("startTaskActivity", kit::localized("Timer", "Toolbar item label of the timer button."), m_startTaskActivityButton);
    m_deviceSelectionButton = buttonFor(kit::localized("Devices", "Button to choose the devices whose activities are shown."), {});
    m_deviceSelectionItem = itemWithView("deviceSelection", kit::localized("Devices", "Button to choose the devices whose activities are shown."), m_deviceSelectionButton);
    m_showFiltersButton = buttonFor(kit::localized("Filters", "Button to show the list of filters."), "showFilters:");
    auto filtersItem = itemWithView("showFilters", kit::localized("Filters", "Button to show the list of filters."), m_showFiltersButton);
    m_searchFieldItem = itemWithView("searchField", kit::localized("Search", "Toolbar item label of the search field."), kit::SearchField::make());

    std::shared_ptr<kit::ToolbarItem> const items[] = { m_leftSpacerItem, m_dateRangePickerItem, progressItem,
        kit::ToolbarItem::make(kit::kToolbarFlexibleSpaceItemIdentifier), m_addTaskActivityItem, m_startTaskActivityItem,
        m_deviceSelectionItem, filtersItem, m_searchFieldItem };
    for (auto const& item : items)
        toolbar->insertItem(item, toolbar->items().size());
    window->setToolbar(toolbar);
    m_sceneWindow = std::move(window);
}

kit::Window* MainWindowController::sceneWindow()
{
    if (m_sceneWindow)
        return m_sceneWindow.get();
    return window().get();
}

void MainWindowController::loadWindow()
{
    if (m_sceneWindow)
        setWindow(std::move(m_sceneWindow));
}

void MainWindowController::awakeFromNib()
{
    kit::WindowController::awakeFromNib();
    setWindowFrameAutosaveName(kFrameAutosaveName);
    setShouldCascadeWindows(false);
    if (auto* window = sceneWindow())
        window->setCollectionBehavior(window->collectionBehavior() | kit::WindowCollectionBehavior::FullScreenAllowsTiling);
}

std::optional<MainWindowController::SetUpOutcome> MainWindowController::failedPrecondition()
{
    if (!m_dateRangePicker)
        return SetUpOutcome::MissingDateRangePicker;
    if (!mainWindowContentViewController())
        return SetUpOutcome::MissingContent;
    if (!DatabaseWrapper::sharedInstance())
        return SetUpOutcome::MissingDatabase;
    return std::nullopt;
}

// A window that cannot work says so, instead of showing an inert toolbar without a word.
void MainWindowController::reportFailedSetUp(SetUpOutcome outcome)
{
    kit::logError("The main window could not be set up: {}", describe(outcome));
    auto window = this->window();
    if (!window)
        return;
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Critical);
    alert->setMessageText(kit::localized("The main window could not be set up.", "Alert title when the main window cannot work."));
    alert->setInformativeText(kit::localized("Please quit Movira and open it again. If this keeps happening, contact support.",
        "Alert message when the main window cannot work."));
    alert->beginSheetModal(window);
}

void MainWindowController::windowDidLoad()
{
    kit::WindowController::windowDidLoad();

    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setInt(preferences->getInt(kMainWindowDisplayCountKey).value_or(0) + 1, kMainWindowDisplayCountKey);

    if (auto failed = failedPrecondition()) {
        m_setUpOutcome = *failed;
        reportFailedSetUp(*failed);
        return;
    }

    m_db = DatabaseWrapper::sharedInstance()->db();
    mainWindowContentViewController()->setMainWindowController(weakAs<MainWindowController>());
    m_ongoingTaskActivityManager = OngoingTaskActivityManager::create(m_db, OngoingTaskActivityManager::Mode::observer);

    bindHourShift();
    setUpToolbar();
    updateTaskActivityItems();
    bindProgressIndicator();
    bindDateRange();
    observeTaskActivityChanges();
    bindSelectedDateRangeHolder();
    bindContentDataFlow();
    reloadListsOnAppearanceChange();
    observeTimerChanges();
    bindTimelineSelection();
    bindSearchText();
    bindMainWindowContent();
    bindSearchAndBatchCreatePreview();
    bindActivityListDerivedValues();
    bindTitleAndRightSidebar();
    restoreMostRecentLayout();
    rememberCurrentLayout();
    scheduleSampleDataWindowFrame();
    m_setUpOutcome = SetUpOutcome::Completed;
}


kit::Rect MainWindowController::sampleDataWindowFrame(kit::Rect visibleFrame)
{
    double width = std::min(kSampleDataWindowWidth, visibleFrame.size.width);
    double height = std::min(kSampleDataWindowHeight, visibleFrame.size.height);
    return { { visibleFrame.origin.x + std::floor((visibleFrame.size.width - width) / 2),
                 visibleFrame.origin.y + std::floor((visibleFrame.size.height - height) / 2) },
        { width, height } };
}

void MainWindowController::applySampleDataWindowFrame(kit::Window& window, kit::Rect visibleFrame)
{
    window.setFrame(sampleDataWindowFrame(visibleFrame));
}

void MainWindowController::scheduleSampleDataWindowFrame()
{
    auto window = this->window();
    auto screen = kit::Screen::main();
    if (!DatabaseWrapper::usingSampleData() || !window || !screen)
        return;
    auto visibleFrame = screen->visibleFrame();
    kit::MainQueue::async([window, visibleFrame] { applySampleDataWindowFrame(*window, visibleFrame); });
}

// Toolbar.

void MainWindowController::setUpToolbar()
{
    m_dateRangePicker->setSegmentStyle(kit::SegmentStyle::Separated);
    makeNewProjectItem();
    makeTrackingSeparatorItem();
    makeSearchItem();
    if (MainAppPreferences::sharedInstance()->getBool(kUseCompactToolbarStyleKey).value_or(false)) {
        if (auto window = this->window())
            window->setToolbarStyle(kit::WindowToolbarStyle::UnifiedCompact);
    }
    m_searchField->setContentCompressionResistancePriority(400, kit::UserInterfaceLayoutOrientation::Horizontal);
    m_searchField->widthAnchor().constraintLessThanOrEqualToConstant(kSearchFieldWidth)->setActive(true);
    kit::MainQueue::async([self = sharedAs<MainWindowController>()] { self->prepareToolbar(); });
}

void MainWindowController::makeNewProjectItem()
{
    auto image = toolbarSymbol("folder.badge.plus");
    if (!image)
        return;
    auto title = kit::localized("New Project", "Title for the button to create a new project.");
    auto item = kit::ToolbarItem::make(kNewProjectItemIdentifier);
    item->setVisibilityPriority(static_cast<long>(kit::ToolbarItemVisibilityPriority::Standard) + 1);
    item->setLabel(title);

    auto button = kit::Button::make({}, kAddProjectAction, weakAs<kit::Object>());
    button->setImage(image);
    button->setBezelStyle(kit::BezelStyle::TexturedRounded);
    button->setImageScaling(kit::ImageScaling::None);
    button->setButtonType(kit::ButtonType::MomentaryPushIn);
    bool hideLabels = hideToolbarButtonLabels();
    button->setImagePosition(hideLabels ? kit::ImagePosition::ImageOnly : kit::ImagePosition::ImageLeft);
    button->setTitle(hideLabels ? std::string() : title);
    button->setToolTip(title);
    button->setContentCompressionResistancePriority(750, kit::UserInterfaceLayoutOrientation::Horizontal);
    button->setContentHuggingPriority(250, kit::UserInterfaceLayoutOrientation::Horizontal);
    item->setView(button);
    m_newProjectItem = item;
}

void MainWindowController::makeTrackingSeparatorItem()
{
    auto sidebar = std::dynamic_pointer_cast<SidebarViewController>(contentViewController());
    if (!sidebar)
        return;
    auto splitView = sidebar->splitView();
    if (!splitView)
        return;
    m_leftSidebarTrackingSeparatorItem = kit::TrackingSeparatorToolbarItem::make(m_leftSidebarTrackingSeparatorIdentifier, splitView, 0);
}

void MainWindowController::makeSearchItem()
{
    auto item = kit::SearchToolbarItem::make(kCustomSearchItemIdentifier);
    item->setPreferredWidthForSearchField(kSearchFieldWidth);
    if (m_showFiltersButton)
        m_showFiltersButton->setNextKeyView(item->searchField());
    m_searchField = item->searchField();
    m_searchItem = item;
}

std::shared_ptr<kit::ToolbarItem> MainWindowController::itemForItemIdentifier(kit::Toolbar&, std::string const& identifier, bool)
{
    if (identifier == kNewProjectItemIdentifier)
        return m_newProjectItem;
    if (identifier == m_leftSidebarTrackingSeparatorIdentifier)
        return m_leftSidebarTrackingSeparatorItem;
    if (identifier == kCustomSearchItemIdentifier)
        return m_searchItem;
    return nullptr;
}

void MainWindowController::prepareToolbar()
{
    auto window = this->window();
    auto toolbar = window ? window->toolbar() : nullptr;
    if (!toolbar || m_toolbarPrepared)
        return;
    m_toolbarPrepared = true;

    auto snapshot = toolbar->items();
    for (std::size_t index = 0; index < snapshot.size(); ++index) {
        if (!m_searchFieldItem || snapshot[index] != m_searchFieldItem)
            continue;
        toolbar->removeItemAtIndex(index);
        toolbar->insertItemWithItemIdentifier(kCustomSearchItemIdentifier, index);
    }

    auto const& items = toolbar->items();
    auto flexibleSpace = std::find_if(items.begin(), items.end(),
        [](auto const& item) { return item->itemIdentifier() == kit::kToolbarFlexibleSpaceItemIdentifier; });
    if (flexibleSpace != items.end()) {
        auto index = static_cast<std::size_t>(flexibleSpace - items.begin());
        bool hasTrackingSeparator = std::any_of(items.begin(), items.end(),
            [](auto const& item) { return std::dynamic_pointer_cast<kit::TrackingSeparatorToolbarItem>(item) != nullptr; });
        if (!hasTrackingSeparator)
            toolbar->insertItemWithItemIdentifier(m_leftSidebarTrackingSeparatorIdentifier, index + 1);
        toolbar->insertItemWithItemIdentifier(kNewProjectItemIdentifier, index + 1);
    }

    for (auto const& item : toolbar->items()) {
        if (auto const& view = item->view())
            view->setContentCompressionResistancePriority(999, kit::UserInterfaceLayoutOrientation::Horizontal);
    }
}

// Progress indicator.

kit::rx::Observable<bool> MainWindowController::delayedBusyState(bool busy)
{
    return kit::rx::just(busy).delay(busy ? kBusyDelay : kIdleDelay, kit::rx::MainScheduler::asyncInstance());
}

void MainWindowController::bindProgressIndicator()
{
    if (m_progressIndicator)
        m_progressIndicator->setUsesThreadedAnimation(false);
    std::weak_ptr<kit::OperationQueue> queue = m_backgroundQueue;
    kit::rx::Observable<bool>::create([queue](kit::rx::Observer<bool> const& observer) {
        auto strong = queue.lock();
        if (!strong)
            return kit::Disposable();
        return strong->observeHasUnfinishedOperations([observer](bool busy) { observer.onNext(busy); });
    })
        .distinctUntilChanged()
        .flatMapLatest(&MainWindowController::delayedBusyState)
        .subscribe([weak = weakAs<MainWindowController>()](bool busy) {
            auto self = weak.lock();
            if (!self || !self->m_progressIndicator)
                return;
            if (busy)
                self->m_progressIndicator->startAnimation();
            else
                self->m_progressIndicator->stopAnimation();
        })
        .disposedBy(m_disposeBag);
}

// Timer controls.

// Changes of time entries arrive on whatever thread the database posts them; the buttons
// are views, so the refresh moves to the main thread first.
void MainWindowController::observeTaskActivityChanges()
{
    observeNotifications({ TaskActivity::kDidChangePropertiesNotification })
        .observeOn(kit::rx::MainScheduler::instance())
        .subscribe([weak = weakAs<MainWindowController>()](kit::rx::Unit) {
            if (auto self = weak.lock())
                self->updateTaskActivityItems();
        })
        .disposedBy(m_disposeBag);
}

void MainWindowController::observeTimerChanges()
{
    m_distributedObserver = kit::DistributedNotificationCenter::defaultCenter().addObserver(
        OngoingTaskActivityManagerUpdatedNotification::notificationName(),
        [weak = weakAs<MainWindowController>()](kit::Notification const&) {
            if (auto self = weak.lock())
                self->updateTaskActivityItems();
        },
        nullptr, this);
}

bool MainWindowController::tintsStopTimerImage() const
{
    if (auto stored = MainAppPreferences::sharedInstance()->getBool(kColorStopTimerItemForCurrentTimerProjectKey))
        return *stored;
    return colorStatusItemForCurrentTaskProject(*HelperPreferences::sharedInstance());
}

void MainWindowController::updateAddTaskActivityButton(bool hideLabels)
{
    auto const& button = m_addTaskActivityButton;
    button->setEnabled(true);
    button->setHidden(false);
    button->setImage(toolbarSymbol("clock.badge.plus"));
    button->setImageScaling(kit::ImageScaling::None);
    if (!button->title().empty())
        button->setToolTip(button->title());
    if (hideLabels) {
        button->setImagePosition(kit::ImagePosition::ImageOnly);
        button->setTitle({});
    } else {
        button->setImagePosition(kit::ImagePosition::ImageLeft);
    }
}

void MainWindowController::updateStartTaskActivityButton(bool hideLabels)
{
    auto const& button = m_startTaskActivityButton;
    button->setEnabled(true);
    button->setHidden(false);
    button->setImageScaling(kit::ImageScaling::None);
    button->setLineBreakMode(kit::LineBreakMode::ByTruncatingHead);

    // Without a manager (the set-up stopped early) no timer is known to run.
    auto running = m_ongoingTaskActivityManager ? m_ongoingTaskActivityManager->runningTaskActivityInfo() : std::nullopt;
    std::string text;
    if (!running) {
        button->setImage(toolbarSymbol("clock.badge.play"));
        text = kit::localized("Start Timer", "Button to start a new timer.");
        button->setAction(kStartTaskActivityAction);
    } else {
        auto image = toolbarSymbol("clock.badge.stop");
        auto color = running->project && running->project->color ? kit::Color::fromHex(*running->project->color) : std::nullopt;
        if (image && color && tintsStopTimerImage()) {
            if (auto tinted = tintedWith(*image, *color))
                image = tinted;
        }
        button->setImage(image);

        std::optional<std::string> title = running->taskActivity.cachedTitle();
        if (!title && running->project)
            title = running->project->title;
        text = title ? kit::localizedFormat(kit::localized("Stop '%@'", "Button to stop a running timer (template string containing the timer's title)."), *title)
                     : kit::localized("Stop Timer", "Button to stop a running timer.");
        button->setAction(kStopTaskActivityAction);
    }
    if (hideLabels) {
        button->setImagePosition(kit::ImagePosition::ImageOnly);
        button->setTitle({});
    } else {
        button->setImagePosition(kit::ImagePosition::ImageLeft);
        button->setTitle(text);
    }
    button->setToolTip(text);
}

void MainWindowController::updateTaskActivityItems()
{
    bool hideLabels = hideToolbarButtonLabels();
    if (m_addTaskActivityButton)
        updateAddTaskActivityButton(hideLabels);
    if (m_startTaskActivityButton)
        updateStartTaskActivityButton(hideLabels);
}

void MainWindowController::addTaskActivity(std::shared_ptr<kit::Object> const& sender)
{
    auto kind = kindOf(sender);
    if (kind == SenderKind::Button && kit::rawValue(kit::Event::currentModifierFlags() & kit::ModifierFlags::Option) != 0) {
        editLatestTaskActivity();
        return;
    }
    AnalyticsWrapper::logEvent(eventName("addTaskActivity", kind));
    if (auto content = mainWindowContentViewController()) {
        AnalyticsWrapper::logEvent(kContentAddTaskActivityEvent);
        content->showAddOrStartTaskActivityPopover(true, m_addTaskActivityButton);
    }
}

void MainWindowController::startTaskActivity(std::shared_ptr<kit::Object> const& sender)
{
    AnalyticsWrapper::logEvent(eventName("startTaskActivity", kindOf(sender)));
    if (ensureTrackerRunning())
        return;
    if (auto content = mainWindowContentViewController()) {
        AnalyticsWrapper::logEvent(kContentStartTaskActivityEvent);
        content->showAddOrStartTaskActivityPopover(false, m_startTaskActivityButton);
    }
}

void MainWindowController::stopTaskActivity()
{
    if (!m_ongoingTaskActivityManager || !m_ongoingTaskActivityManager->hasRunningActivity())
        return;
    if (ensureTrackerRunning())
        return;
    auto notification = StopOngoingActivityNotification().makeNotification();
    if (!notification.ok())
        return;
    kit::DistributedNotificationCenter::defaultCenter().post(notification.value());
}

void MainWindowController::editLatestTaskActivity()
{
    if (!m_ongoingTaskActivityManager)
        return;
    auto entry = m_ongoingTaskActivityManager->latestRunningActivity();
    if (!entry)
        entry = m_ongoingTaskActivityManager->latestActivity();
    if (entry)
        editTaskActivity(entry->id);
}

bool MainWindowController::ensureTrackerRunning()
{
    if (!MVHelper::runningHelpers().empty())
        return false;
    auto alert = kit::Alert::make();
    alert->setMessageText(kit::localized("Please make sure the Movira tracker app is running before starting and stopping timers.",
        "Alert title when the tracker app is not running."));
    alert->setInformativeText(kit::localized(
        "You can launch the tracker app from the \"Movira\" menu. You can also have it launch automatically at login in the Movira preferences.",
        "Alert message when the tracker app is not running."));
    if (auto window = this->window())
        alert->beginSheetModal(window);
    else
        alert->runModal();
    return true;
}

void MainWindowController::editTaskActivity(std::int64_t taskActivityID)
{
    if (auto content = mainWindowContentViewController())
        content->editTaskActivity(taskActivityID, m_addTaskActivityButton);
}

std::shared_ptr<MainWindowContentViewController> MainWindowController::mainWindowContentViewController()
{
    auto sidebar = std::dynamic_pointer_cast<SidebarViewController>(contentViewController());
    if (!sidebar || !sidebar->mainItem())
        return nullptr;
    return std::dynamic_pointer_cast<MainWindowContentViewController>(sidebar->mainItem()->viewController());
}

#include "Movira/layouts/MainWindowContentViewController.h"

#include <utility>

#include "Movira/lists/GroupingListViewController.h"
#include "Movira/mainwindow/MainWindowController.h"
#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/ActivityListViewModel.h"
#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/BatchCreateTasksBehavior.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"
#include "frameworks/MoviraUI/ReapplyRulesBehavior.h"
#include "frameworks/MoviraUI/StartTaskActivityController.h"
#include "frameworks/MoviraUI/TimelineDataSource.h"
#include "frameworks/MoviraUI/TimelineViewController.h"
#include "frameworks/MoviraUI/UnfilteredActivityListViewModel.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Create.h"
#include "kit/ui/Popover.h"
#include "kit/ui/View.h"

std::shared_ptr<MainWindowContentViewController> MainWindowContentViewController::make()
{
    return std::make_shared<MainWindowContentViewController>();
}

MainWindowContentViewController::MainWindowContentViewController()
    : m_projectListController(GroupingListViewController::make())
    , m_timelineViewController(TimelineViewController::make())
    , m_activityList(ActivityListViewModel::create())
    , m_timelineDataSource(TimelineDataSource::create())
{
}

MainWindowContentViewController::~MainWindowContentViewController() = default;

void MainWindowContentViewController::setLayout(std::shared_ptr<MainWindowLayout> layout)
{
    if (auto old = std::exchange(m_layout, std::move(layout))) {
        old->setDelegate({});
        old->deactivateLayout();
    }
    if (m_layout) {
        m_layout->setDelegate(std::weak_ptr<MainWindowLayoutDelegate>(sharedAs<MainWindowContentViewController>()));
        m_layout->activateLayout();
    }
    m_layoutVariable.accept(m_layout);
}

void MainWindowContentViewController::detailedIdentifierDidChange()
{
    if (auto controller = mainWindowController())
        controller->updateScreenDurationTracking();
}

MainWindowContentViewController::TimelineAvailability MainWindowContentViewController::timelineAvailability(DateRangeHolder const& range)
{
    return range.duration() <= kMaximumTimelineRange ? TimelineAvailability::available : TimelineAvailability::unsupportedDateRange;
}

int MainWindowContentViewController::timelineAreaState() const
{
    if (!m_layout || !m_layout->mayShowTimeline())
        return 2;
    switch (m_timelineAvailability) {
    case TimelineAvailability::notInitialized:
        return 2;
    case TimelineAvailability::unsupportedDateRange:
        return shouldHideHintAboutMissingTimeline(*MainAppPreferences::sharedInstance()) ? 2 : 1;
    case TimelineAvailability::available:
        return 0;
    }
    return 2;
}

void MainWindowContentViewController::bindMainWindowContent(std::shared_ptr<PotentiallyMutableDatabase> db,
    kit::rx::Observable<DateRangeHolder> dateRange, std::shared_ptr<UnfilteredActivityListViewModel> const& unfilteredActivityList,
    std::shared_ptr<CombinedGroupingListViewModel> const& projectGroupingList,
    std::shared_ptr<CombinedGroupingListViewModel> const& filterGroupingList, kit::rx::Observable<std::optional<std::string>> searchText,
    std::shared_ptr<kit::OperationQueue> queue)
{
    m_db = std::move(db);
    m_queueForLongRunningTasks = queue;
    auto weak = weakAs<MainWindowContentViewController>();
    dateRange
        .subscribe([weak](DateRangeHolder const& range) {
            auto self = weak.lock();
            if (!self)
                return;
            self->m_timelineAvailability = timelineAvailability(range);
            self->m_currentDateRange.accept(range);
        })
        .disposedBy(m_disposeBag);

    if (!m_db || !unfilteredActivityList)
        return;
    auto& holders = m_db->holders();
    m_activityList->prepare(unfilteredActivityList->normalAppActivities(), unfilteredActivityList->normalTaskActivities(),
        holders.applicationsHolder.asObservable(), std::move(searchText), filterGroupingList->selectionPredicate(),
        projectGroupingList->selectionPredicate(), queue);
    m_reapplyRulesBehavior = ReapplyRulesBehavior::create(m_db, m_activityList->filteredAppActivitiesByTime(),
        { queue, weakAs<MainWindowContentViewController>() });
    if (m_projectListController) {
        m_projectListController->bindGroupingList(m_db, projectGroupingList, m_hasFinishedLoadingActivities.asObservable(),
            GroupingListViewController::ContentType::projects, m_reapplyRulesBehavior, kProjectListIdentifierName, false);
    }
    m_activityList->filteredAppActivitiesByTime()
        .map([](FilteredTimelineHolder<AppActivityWithStrings> const& holder) { return holder.presentedTimeline().has_value(); })
        .filter([](bool loaded) { return loaded; })
        .take(1)
        .subscribe([weak](bool loaded) {
            if (auto self = weak.lock())
                self->m_hasFinishedLoadingActivities.accept(loaded);
        })
        .disposedBy(m_disposeBag);

    auto timelineShown = m_layoutVariable.asObservable().map(
        [](std::shared_ptr<MainWindowLayout> const& layout) { return layout && layout->mayShowTimeline(); });
    m_timelineDataSource->prepare(TimelineDataSource::Inputs {
        .activityList = m_activityList,
        .calendarEventSource = nullptr,
        .integrationEventSource = nullptr,
        .dateRange = dateRange,
        .normalAppActivities = unfilteredActivityList->normalAppActivities(),
        .timelineIsActive = timelineShown,
        .tasksAreAvailable = kit::rx::just(true),
        .calendarsAreAvailable = kit::rx::just(false),
        .integrationsAreAvailable = kit::rx::just(false),
        .effectiveTimelineWidth = kit::rx::just(m_timelineViewController->timelineView()->frame().size.width),
        .queueForLongRunningTasks = queue,
        .projects = holders.combinedProjectsHolder.asObservable(),
    });
    m_timelineViewController->prepare(m_timelineDataSource, dateRange);
}

std::shared_ptr<kit::View> MainWindowContentViewController::positioningView(std::shared_ptr<kit::View> const& anchor)
{
    return anchor && anchor->window() ? anchor : view();
}

void MainWindowContentViewController::showEditor(std::shared_ptr<kit::ViewController> const& editor, std::shared_ptr<kit::View> const& anchor)
{
    m_popover = kit::Popover::make();
    m_popover->setContentViewController(editor);
    m_popover->setAnimates(popoverAnimationsEnabled(*MainAppPreferences::sharedInstance()));
    if (auto taskEditor = std::dynamic_pointer_cast<AddOrEditTaskActivityController>(editor))
        taskEditor->setHostingPopover(m_popover);
    m_popover->showRelativeToRect({}, positioningView(anchor), kit::RectEdge::MinY);
}

void MainWindowContentViewController::showAddOrStartTaskActivityPopover(bool adding, std::shared_ptr<kit::View> const& anchor)
{
    if (!m_db)
        return;
    if (!adding) {
        m_popover = StartTaskActivityController::presentForSendingNotification(m_db, {}, positioningView(anchor), kit::RectEdge::MinY,
            std::nullopt, std::nullopt);
        return;
    }
    auto editor = AddOrEditTaskActivityController::create(m_db);
    editor->configureForAddingTaskActivity(true);
    showEditor(editor, anchor);
}

void MainWindowContentViewController::editTaskActivity(std::int64_t taskActivityID, std::shared_ptr<kit::View> const& anchor)
{
    if (!m_db)
        return;
    auto fetched = TaskActivity::fetch(*m_db, taskActivityID, TaskActivity::IncludeDeleted::No);
    if (!fetched.ok() || !fetched.value())
        return;
    AnalyticsWrapper::logEvent(kEditTaskActivityEvent);

    auto editor = AddOrEditTaskActivityController::create(m_db);
    editor->configureForEditing(*fetched.value());
    showEditor(editor, anchor);
}

// Time entries from every app activity the list shows for the current range, offered in a
// sheet, with the one project selected in the sidebar suggested.
void MainWindowContentViewController::createTasksFromAllActivities()
{
    auto range = m_currentDateRange.value();
    if (!m_db || !m_queueForLongRunningTasks || !range)
        return;
    std::optional<Project> suggestedProject;
    if (m_projectListController && m_projectListController->model()) {
        auto selected = m_projectListController->model()->currentSelection();
        if (selected.size() == 1 && selected.front()) {
            if (auto wrapper = selected.front()->projectWrapper())
                suggestedProject = wrapper->backingEntity;
        }
    }
    m_activityList->filteredAppActivitiesByTime()
        .take(1)
        .subscribe([weak = weakAs<MainWindowContentViewController>(), range = *range, suggestedProject](
                       FilteredTimelineHolder<AppActivityWithStrings> const& activities) {
            auto self = weak.lock();
            if (!self)
                return;
            BatchCreateTasksBehavior::createTasks(self->m_db, activities.presentedActivities(), range, suggestedProject, false,
                self->m_queueForLongRunningTasks, self);
        })
        .disposedBy(m_disposeBag);
}

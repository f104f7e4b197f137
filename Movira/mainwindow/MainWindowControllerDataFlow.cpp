// The main window's content data flow: devices, lists, durations, filters, the timeline
// selection, search, the derived values and the window's title and right sidebar.
#include "Movira/mainwindow/MainWindowController.h"

#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/layouts/NoDataView.h"
#include "Movira/layouts/OverviewLayout.h"
#include "Movira/layouts/ReportsLayout.h"
#include "Movira/layouts/TeamsLayout.h"
#include "Movira/lists/GroupingListViewController.h"
#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/ActivityListDerivedValues.h"
#include "frameworks/MoviraUI/ActivityListViewModel.h"
#include "frameworks/MoviraUI/BatchCreateTaskPreviewFactory.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/DeviceSelectionButtonController.h"
#include "frameworks/MoviraUI/FilterGroupingListViewModel.h"
#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"
#include "frameworks/MoviraUI/PlatformExtensions.h"
#include "frameworks/MoviraUI/ProjectAndTimeHeaderView.h"
#include "frameworks/MoviraUI/TimelineDataSource.h"
#include "frameworks/MoviraUI/TimelineViewController.h"
#include "frameworks/MoviraUI/TotalDurations.h"
#include "frameworks/MoviraUI/UnassignedAppearance.h"
#include "frameworks/MoviraUI/UnfilteredActivityListViewModel.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/Create.h"
#include "kit/rx/MainScheduler.h"
#include "kit/rx/Merge.h"
#include "kit/ui/Button.h"
#include "kit/ui/Image.h"
#include "kit/ui/OutlineView.h"
#include "kit/ui/Popover.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/View.h"

namespace flow = mainwindowdataflow;

namespace {

using Layout = std::shared_ptr<MainWindowLayout>;

// Delivers on the main thread and shares its latest value with every subscriber.
template<typename T>
kit::rx::Observable<T> mainThreadStream(kit::rx::Observable<T> source)
{
    return source.observeOn(kit::rx::MainScheduler::instance()).shareReplay(1);
}

kit::rx::Observable<Layout> presentLayouts(MainWindowContentViewController const& content)
{
    return content.layoutVariable().asObservable().filter([](Layout const& layout) { return layout != nullptr; });
}

}

void MainWindowController::registerDataFlowActions()
{
    // The forwarder keeps the controller for as long as the action's body runs.
    addAction(kShowFiltersAction, [this](std::shared_ptr<kit::Object> const& sender) {
        auto keep = sharedAs<MainWindowController>();
        keep->showFilters(sender);
    });
    addAction(kSearchAction, [this](std::shared_ptr<kit::Object> const&) {
        auto keep = sharedAs<MainWindowController>();
        keep->search();
    });
}

void MainWindowController::bindContentDataFlow()
{
    auto& holders = m_db->holders();

    m_deviceSelectionRelay = kit::rx::BehaviorRelay<DeviceSelection>(
        deviceSelection(*MainAppPreferences::sharedInstance()).value_or(DeviceSelection::all()));
    m_deviceFilter = mainThreadStream(kit::rx::combineLatest(mainThreadStream(m_deviceSelectionRelay.asObservable()),
        mainThreadStream(holders.devicesHolder.asObservable()), &flow::deviceFilter));

    m_unfilteredActivityList = UnfilteredActivityListViewModel::create(m_db, m_selectedDateRangeHolder, m_deviceFilter,
        m_backgroundQueue, m_prefetchQueue);

    if (m_deviceSelectionButton) {
        m_devicesButtonController = DeviceSelectionButtonController::make(m_db, m_deviceSelectionButton, m_deviceSelectionRelay,
            m_unfilteredActivityList->prefilteredAppActivities());
    }

    m_totalDurationsByElement = totalDurationsByElementObservable(m_unfilteredActivityList->normalAppActivities(),
        m_unfilteredActivityList->normalTaskActivities(), m_backgroundQueue);
    m_sharedDurations = m_totalDurationsByElement.startWith(ItemDurations {}).shareReplay(1);

    // The library has no dependency marks: the combination is a plain one of the latest values.
    auto db = m_db;
    auto durations = m_sharedDurations;
    auto taskActivities = m_unfilteredActivityList->normalTaskActivities();
    m_projectGroupingList->bindParts(kit::rx::combineLatest(holders.combinedProjectsHolder.asObservable(),
        holders.teamMembershipsHolder.asObservable(),
        [db, durations, taskActivities](std::shared_ptr<CombinedProjectsHolder const> const& projects,
            std::shared_ptr<TeamMembershipsHolder const> const& memberships) {
            return flow::projectListModels(db, projects, memberships, durations, taskActivities);
        }));

    auto appActivities = m_unfilteredActivityList->normalAppActivities();
    auto filterListVisible = m_filterListController->visible().asObservable();
    auto queue = m_backgroundQueue;
    m_filterGroupingList->bindParts(holders.filtersHolder.asObservable()
            .filter([](std::shared_ptr<FiltersHolder const> const& filters) { return filters != nullptr; })
            .map([db, appActivities, filterListVisible, queue](std::shared_ptr<FiltersHolder const> const& filters) {
                return CombinedGroupingListViewModel::Parts {
                    FilterGroupingListViewModel::make(db, filters, appActivities, filterListVisible, queue),
                };
            }));

    updateFiltersButton({});
    if (m_showFiltersButton)
        m_showFiltersButton->registerForDraggedTypes(FilterGroupingListViewModel::supportedDragTypes());
    bindFiltersButton();
    bindFilterSelectionAnalytics();
    bindFilterList();
}

void MainWindowController::bindFiltersButton()
{
    m_filterGroupingList->selectedElements()
        .subscribe([weak = weakAs<MainWindowController>()](GroupingListElement::Elements const& selected) {
            if (auto self = weak.lock())
                self->updateFiltersButton(selected);
        })
        .disposedBy(m_disposeBag);
}

void MainWindowController::bindFilterSelectionAnalytics()
{
    auto isFirstList = std::make_shared<bool>(true);
    m_filterGroupingList->selectedElements()
        .map(&flow::sortedIdentifiers)
        .distinctUntilChanged()
        .subscribe([isFirstList](std::vector<std::int64_t> const& identifiers) { logFilterSelectionChange(identifiers, *isFirstList); })
        .disposedBy(m_disposeBag);
}

void MainWindowController::bindFilterList()
{
    auto const& list = m_filterListController;
    list->bindGroupingList(m_db, m_filterGroupingList, mainWindowContentViewController()->hasFinishedLoadingActivitiesRelay().asObservable(),
        GroupingListViewController::ContentType::filters, nullptr, kFilterListIdentifierName, true);
    if (auto const& outline = list->outlineView()) {
        list->setImageViewLeading(outline->indentationPerLevel());
        outline->setIndentationPerLevel(0);
    } else {
        list->setImageViewLeading(0);
    }
}

void MainWindowController::updateFiltersButton(GroupingListElement::Elements const& selected)
{
    auto const& button = m_showFiltersButton;
    if (!button)
        return;
    auto look = flow::filtersButtonLook(selected);
    button->setTitle(look.title);
    button->setImagePosition(kit::ImagePosition::ImageLeft);
    button->setImage(kit::Image::named(look.imageName()));
    button->setToolTip(look.title);
    button->setFont(look.font());
    // Set again, so that the shown title takes the new font.
    button->setAttributedTitle(button->attributedTitle());
}

void MainWindowController::logFilterSelectionChange(std::vector<std::int64_t> const& identifiers, bool& isFirstList)
{
    if (isFirstList) {
        isFirstList = false;
        return;
    }
    auto count = static_cast<long long>(identifiers.size());
    AnalyticsWrapper::logEvent(kFilterSelectionChangedEvent,
        AnalyticsWrapper::Attributes { { "atLeastOneFilterSelected", kit::Value(count != 0) }, { "elementCount", kit::Value(count) } });
    if (count != 0)
        AnalyticsWrapper::logEvent(kAtLeastOneFilterSelectedEvent);
}

void MainWindowController::showFilters(std::shared_ptr<kit::Object> const& sender)
{
    if (m_filterListPopover && m_filterListPopover->isShown())
        return;
    auto anchor = std::dynamic_pointer_cast<kit::View>(sender);
    if (!anchor) {
        auto window = this->window();
        anchor = window ? window->contentView() : nullptr;
    }
    if (!anchor)
        return;
    AnalyticsWrapper::logEvent(kShowFiltersEvent);

    auto popover = kit::Popover::make();
    popover->setBehavior(kit::PopoverBehavior::Transient);
    popover->setAnimates(popoverAnimationsEnabled(*MainAppPreferences::sharedInstance()));
    popover->setContentViewController(m_filterListController);
    if (m_showFiltersButton && anchor == m_showFiltersButton)
        showFromFixedToolbarButtonFrame(*popover, m_showFiltersButton);
    else
        popover->showRelativeToRect(anchor->bounds(), anchor, kit::RectEdge::MaxY);
    m_filterListPopover = std::move(popover);
}

void MainWindowController::search()
{
    if (auto window = this->window())
        window->makeFirstResponder(m_searchField);
}

void MainWindowController::reloadListsOnAppearanceChange()
{
    auto observation = kit::DistributedNotificationCenter::defaultCenter().addObserver(kAppearanceChangedNotification,
        [weak = weakAs<MainWindowController>()](kit::Notification const&) {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto content = self->mainWindowContentViewController()) {
                auto const& projects = content->projectListController();
                if (projects && projects->outlineView())
                    projects->outlineView()->reloadData();
            }
            if (auto const& outline = self->m_filterListController->outlineView())
                outline->reloadData();
        });
    m_disposeBag.insert(std::move(observation));
}

void MainWindowController::bindTimelineSelection()
{
    auto const& timeline = mainWindowContentViewController()->timelineViewController();
    m_timeFilter = kit::rx::merge(std::vector<kit::rx::Observable<std::optional<DateRangeHolder>>> {
                                      timeline->singleEventTimelineViewSelectionRange().asObservable(),
                                      timeline->continuousTimelineViewSelectionRange().asObservable(),
                                  })
                       .shareReplay(1);
    // Stays connected for the controller's life, so that a late subscriber gets the latest span.
    m_timeFilter.subscribe().disposedBy(m_disposeBag);
}

void MainWindowController::bindSearchText()
{
    kit::rx::Observable<std::optional<std::string>> text = kit::rx::just(std::optional<std::string>());
    if (m_searchField)
        text = m_searchField->textProperty().map([](std::string const& value) { return std::optional<std::string>(value); });
    m_searchText = mainThreadStream(text);
}

void MainWindowController::bindMainWindowContent()
{
    auto content = mainWindowContentViewController();
    content->bindMainWindowContent(m_db, m_selectedDateRangeHolder, m_unfilteredActivityList, m_projectGroupingList, m_filterGroupingList,
        m_searchText, m_backgroundQueue);
}

void MainWindowController::bindSearchAndBatchCreatePreview()
{
    auto content = mainWindowContentViewController();
    auto header = ProjectAndTimeHeaderView::make();
    auto layouts = content->layoutVariable().asObservable();

    auto totalVisibleDuration = presentLayouts(*content)
                                    .map([](Layout const& layout) { return layout->totalVisibleDurationObservable(); })
                                    .flatMapLatest([](kit::rx::Observable<MainWindowLayout::TotalVisibleDuration> const& durations) {
                                        return durations;
                                    })
                                    .map([](MainWindowLayout::TotalVisibleDuration const& duration) { return duration; })
                                    .shareReplay(1);
    auto selectedProjects = m_projectGroupingList->selectedElements();
    auto appActivities = content->activityList()->filteredAppActivitiesByTime().map(
        [](FilteredTimelineHolder<AppActivityWithStrings> const& holder) { return holder.presentedActivities(); });
    auto taskActivities = m_unfilteredActivityList->normalTaskActivities().map(
        [](TimelineHolder<TaskActivity> const& holder) { return holder.sortedActivities(); });
    auto preview = BatchCreateTaskPreviewFactory::previewObservable(selectedProjects, appActivities, taskActivities,
        m_selectedDateRangeHolder, m_backgroundQueue);
    content->timelineDataSource()->connectBatchCreateTaskPreviewObservable(preview);

    header->prepare(m_db, totalVisibleDuration, selectedProjects, m_selectedDateRangeHolder, m_timeFilter,
        layouts.map([](Layout const& layout) { return layout ? layout->batchCreateTaskPreviewEnabled() : false; }),
        preview.map(&BatchTaskSuggestionViewController::Preview::from),
        layouts.map([](Layout const& layout) { return layout ? layout->layoutAccessoryView() : nullptr; }), content);
    m_projectAndTimeHeaderView = std::move(header);
}

void MainWindowController::bindActivityListDerivedValues()
{
    auto content = mainWindowContentViewController();
    ActivityListDerivedValues derivedValues(content->activityList(), m_backgroundQueue);
    auto filterPredicate = m_filterGroupingList->selectionPredicate();
    auto projectPredicate = m_projectGroupingList->selectionPredicate();
    auto placeholder = makeNoDataView(content->timelineDataSource(), derivedValues.totalDuration(), m_searchText, filterPredicate,
        projectPredicate, m_deviceFilter, m_timeFilter);

    auto noDataLayout = [placeholder](std::shared_ptr<kit::View> header) {
        return placeholder.map([header](std::shared_ptr<kit::View> const& view) { return makeNoDataSection(view, header); })
            .distinctUntilChanged()
            .shareReplay(1);
    };
    m_noDataLayoutWithoutHeader = noDataLayout(nullptr);
    m_noDataLayoutWithHeader = noDataLayout(m_projectAndTimeHeaderView);
    m_noDataLayoutWithoutHeader.subscribe().disposedBy(m_disposeBag);
    m_noDataLayoutWithHeader.subscribe().disposedBy(m_disposeBag);
    m_durationThreshold = activityDurationThresholdStream(MainAppPreferences::sharedInstance()).distinctUntilChanged().shareReplay(1);

    auto selectedProjects = m_projectGroupingList->selectedElements();
    auto window = this->window();
    m_overviewLayout->bindOverviewLayout(m_db, weakAs<MainWindowController>(), m_selectedDateRangeHolder, content->activityList(),
        m_unfilteredActivityList, selectedProjects, m_noDataLayoutWithoutHeader, window, m_backgroundQueue);
    m_detailLayout->bindDetailLayout(m_db, m_selectedDateRangeHolder, content->activityList(), content->timelineDataSource(),
        m_unfilteredActivityList, selectedProjects, m_durationThreshold, m_projectAndTimeHeaderView, m_noDataLayoutWithHeader, window,
        m_backgroundQueue);
    m_reportsLayout->bindReportsLayout(m_db, m_selectedDateRangeHolder, m_selectedDateRange, content->activityList(), m_unfilteredActivityList,
        m_durationThreshold, selectedProjects, m_projectAndTimeHeaderView, m_noDataLayoutWithHeader, m_backgroundQueue);
    prepareSidebar();

    // The durations as computed, on the thread they arrive on.
    m_totalDurationsByElement
        .subscribe([weak = weakAs<MainWindowController>()](ItemDurations const& durations) {
            if (auto self = weak.lock())
                self->enqueueTaskSuggestionsHint(durations);
        })
        .disposedBy(m_disposeBag);
}

void MainWindowController::bindTitleAndRightSidebar()
{
    auto content = mainWindowContentViewController();
    presentLayouts(*content)
        .map([](Layout const& layout) { return layout->title(); })
        .subscribe([weak = weakAs<MainWindowController>()](std::string const& title) {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto window = self->window())
                window->setTitle(title);
        })
        .disposedBy(m_disposeBag);
    presentLayouts(*content)
        .map([](Layout const& layout) { return layout->rightSidebarViewController(); })
        .subscribe([weak = weakAs<MainWindowController>()](std::shared_ptr<kit::ViewController> const& sidebarContent) {
            auto self = weak.lock();
            if (!self)
                return;
            if (auto sidebar = std::dynamic_pointer_cast<SidebarViewController>(self->contentViewController()))
                sidebar->setRightSidebarContent(sidebarContent);
        })
        .disposedBy(m_disposeBag);
}

void MainWindowController::enqueueTaskSuggestionsHint(ItemDurations const& durations)
{
    if (!flow::taskSuggestionsHintIsDue(durations, UnassignedAppearance::minimumTotalTimeToColorUnassignedItem()))
        return;
    auto getter = taskSuggestionsHintGetter(weakAs<MainWindowController>());
    if (m_hintEnqueuer)
        m_hintEnqueuer(Hint::clickTaskSuggestions(), std::move(getter));
    else
        Hint::clickTaskSuggestions().enqueue(std::move(getter));
}

Hint::ViewGetter MainWindowController::taskSuggestionsHintGetter(std::weak_ptr<MainWindowController> controller)
{
    return [controller = std::move(controller)]() -> std::optional<Hint::Anchor> {
        if (!kit::isMainThread())
            return std::nullopt;
        auto self = controller.lock();
        if (!self)
            return std::nullopt;
        auto window = self->window();
        if (!window || !window->isVisible())
            return std::nullopt;
        return self->taskSuggestionsHintAnchor();
    };
}

std::optional<Hint::Anchor> MainWindowController::taskSuggestionsHintAnchor()
{
    auto content = mainWindowContentViewController();
    if (!content || content->timelineAreaState() != 0)
        return std::nullopt;
    content = mainWindowContentViewController();
    if (!content)
        return std::nullopt;
    auto view = content->timelineViewController()->timelineView();
    return Hint::Anchor { view, view->bounds() };
}

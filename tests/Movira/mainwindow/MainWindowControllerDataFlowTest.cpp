#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "MainWindowTestSupport.h"
#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/MainWindowLayoutBase.h"
#include "Movira/layouts/NoDataView.h"
#include "Movira/layouts/OverviewLayout.h"
#include "Movira/lists/GroupingListViewController.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/FilterWrapper.h"
#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/ActivityListViewModel.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/FilterGroupingListViewModel.h"
#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"
#include "frameworks/MoviraUI/ProjectAndTimeHeaderView.h"
#include "frameworks/MoviraUI/TimelineViewController.h"
#include "frameworks/MoviraUI/UnassignedAppearance.h"
#include "frameworks/MoviraUI/UnfilteredActivityListViewModel.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/ui/Application.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/OutlineView.h"
#include "kit/ui/Popover.h"
#include "kit/ui/SearchField.h"
#include "kit/ui/SplitViewController.h"
#include "kit/ui/TextField.h"

using namespace mainwindowtest;

namespace {

class MainWindowControllerDataFlowTest : public MainWindowTest {
protected:
    void insertFilters(std::vector<std::string> const& titles)
    {
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            for (auto const& title : titles) {
                auto inserted = m.insertFilter({ .title = title });
                if (!inserted)
                    return kit::Status(inserted.error());
            }
            return {};
        });
        ASSERT_TRUE(status.ok());
        m_clock.runUntilIdle();
    }

    // Recorded app activities of today (the manual clock's day), as seconds after midnight, the
    // ones with `assigned` in one project.
    struct Recorded {
        double from;
        double to;
        bool assigned;
    };
    void record(std::vector<Recorded> const& activities)
    {
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto application = m.findOrInsertApplication({ .bundleIdentifier = "com.example.editor", .title = "Editor" });
            if (!application)
                return application.error();
            auto project = m.insertProject({ .title = "Client" });
            if (!project)
                return project.error();
            for (auto const& recorded : activities) {
                AppActivity activity;
                activity.start = kit::Date(kToday + recorded.from);
                activity.end = kit::Date(kToday + recorded.to);
                activity.applicationID = application->id;
                if (recorded.assigned)
                    activity.projectID = project->id;
                auto inserted = m.insertAppActivity(activity);
                if (!inserted)
                    return inserted.error();
            }
            return {};
        });
        ASSERT_TRUE(status.ok());
        m_clock.runUntilIdle();
    }
    // Midnight of the manual clock's day (2026-12-21, UTC).
    static constexpr double kToday = 1797843600 - 9 * 3600;

    static GroupingListElement::Elements filterElements(MainWindowController& controller)
    {
        auto const& headers = controller.filterGroupingList()->headerElements();
        return headers.size() > 1 ? headers[1]->children() : GroupingListElement::Elements {};
    }

    static std::vector<AnalyticsWrapper::LoggedEvent> filterEvents()
    {
        std::vector<AnalyticsWrapper::LoggedEvent> events;
        for (auto const& event : AnalyticsWrapper::loggedEvents()) {
            if (event.name.starts_with("MainWindowController.") && event.name.find("ilter") != std::string::npos)
                events.push_back(event);
        }
        return events;
    }
};

class CountingOutlineView : public kit::OutlineView {
public:
    void reloadData() override
    {
        ++reloads;
        kit::OutlineView::reloadData();
    }
    int reloads = 0;
};

// A layout whose right sidebar content the test chooses.
class SidebarLayout : public MainWindowLayoutBase {
public:
    explicit SidebarLayout(std::string title, std::shared_ptr<kit::ViewController> sidebar)
        : m_title(std::move(title))
        , m_sidebar(std::move(sidebar))
    {
    }
    std::string title() const override { return m_title; }
    std::optional<kit::Image> tabBarIcon() const override { return std::nullopt; }
    bool canBeHidden() const override { return false; }
    std::string layoutIdentifier() const override { return "SidebarLayout"; }
    bool mayShowTimeline() const override { return true; }
    std::shared_ptr<kit::ViewController> rightSidebarViewController() const override { return m_sidebar; }

private:
    std::string m_title;
    std::shared_ptr<kit::ViewController> m_sidebar;
};

TEST_F(MainWindowControllerDataFlowTest, TheFiltersButtonAndItsAnalyticsFollowTheSelection)
{
    insertFilters({ "Mail", "Docs", "News" });
    auto controller = loaded();
    auto const& button = controller->showFiltersButton();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->title(), FilterWrapper::filtersButtonTitle());
    EXPECT_EQ(button->registeredDraggedTypes(), FilterGroupingListViewModel::supportedDragTypes());
    auto elements = filterElements(*controller);
    ASSERT_EQ(elements.size(), 3u);
    auto const& list = *controller->filterGroupingList();

    struct Step {
        char const* name;
        GroupingListElement::Elements selection;
        std::string title;
        bool emphasized;
        // "filterSelectionChanged" with these attributes, then whether "atLeastOneFilterSelected" follows; none: no event.
        std::optional<std::pair<bool, long long>> changed;
        bool atLeastOne;
    };
    Step const steps[] = {
        { "one filter", { elements[0] }, elements[0]->title().value(), true, std::pair { true, 1LL }, true },
        { "two filters", { elements[0], elements[1] }, "2 Filters", true, std::pair { true, 2LL }, true },
        { "the same two in another order", { elements[1], elements[0] }, "2 Filters", true, std::nullopt, false },
        { "cleared", {}, FilterWrapper::filtersButtonTitle(), false, std::pair { false, 0LL }, false },
        { "all activities", { list.allActivitiesElement() }, FilterWrapper::filtersButtonTitle(), false, std::nullopt, false },
    };
    // The selection the analytics hear first is not reported.
    EXPECT_TRUE(filterEvents().empty());
    for (auto const& step : steps) {
        auto before = filterEvents().size();
        controller->filterGroupingList()->selectionDidChange(step.selection);
        m_clock.runUntilIdle();
        EXPECT_EQ(button->title(), step.title) << step.name;
        EXPECT_EQ(button->toolTip(), step.title) << step.name;
        EXPECT_EQ(button->imagePosition(), kit::ImagePosition::ImageLeft) << step.name;
        EXPECT_EQ(button->font(), step.emphasized ? Appearance::fonts::systemSemibold() : Appearance::fonts::system()) << step.name;
        auto events = filterEvents();
        std::vector<AnalyticsWrapper::LoggedEvent> added(events.begin() + static_cast<long>(before), events.end());
        if (!step.changed) {
            EXPECT_TRUE(added.empty()) << step.name;
            continue;
        }
        ASSERT_EQ(added.size(), step.atLeastOne ? 2u : 1u) << step.name;
        EXPECT_EQ(added[0].name, MainWindowController::kFilterSelectionChangedEvent) << step.name;
        ASSERT_TRUE(added[0].attributes) << step.name;
        EXPECT_EQ(added[0].attributes->at("atLeastOneFilterSelected"), kit::Value(step.changed->first)) << step.name;
        EXPECT_EQ(added[0].attributes->at("elementCount"), kit::Value(step.changed->second)) << step.name;
        if (step.atLeastOne) {
            EXPECT_EQ(added[1].name, MainWindowController::kAtLeastOneFilterSelectedEvent) << step.name;
            EXPECT_FALSE(added[1].attributes) << step.name;
        }
    }
}

TEST_F(MainWindowControllerDataFlowTest, TheFirstListOfIdentifiersIsSilentAndLaterOnesAreReported)
{
    bool isFirst = true;
    MainWindowController::logFilterSelectionChange({ 3, 4 }, isFirst);
    EXPECT_FALSE(isFirst);
    EXPECT_EQ(countOf(MainWindowController::kFilterSelectionChangedEvent), 0);
    MainWindowController::logFilterSelectionChange({}, isFirst);
    EXPECT_EQ(countOf(MainWindowController::kFilterSelectionChangedEvent), 1);
    EXPECT_EQ(countOf(MainWindowController::kAtLeastOneFilterSelectedEvent), 0);
}

TEST_F(MainWindowControllerDataFlowTest, TheFilterListIsBoundOnceForThePopover)
{
    insertFilters({ "Mail" });
    auto controller = instantiate();
    auto outline = std::make_shared<CountingOutlineView>();
    outline->setIndentationPerLevel(14);
    controller->filterListController()->setOutlineView(outline);
    controller->window();
    m_clock.runUntilIdle();
    auto const& list = *controller->filterListController();
    EXPECT_EQ(list.identifierName(), "FilterList");
    EXPECT_TRUE(list.inPopover());
    EXPECT_EQ(list.contentType(), GroupingListViewController::ContentType::filters);
    EXPECT_EQ(list.model(), controller->filterGroupingList());
    EXPECT_EQ(list.imageViewLeading(), 14);
    EXPECT_EQ(outline->indentationPerLevel(), 0);
    // The filters holder gave the list its one model, which the outline shows: the
    // all-activities row, the filters header and its filter.
    EXPECT_EQ(filterElements(*controller).size(), 1u);
    EXPECT_TRUE(outline->outlineDataSource());
    EXPECT_EQ(outline->numberOfRows(), 2);
    // A new filter rebuilds the model, and the outline reloads by itself.
    int reloads = outline->reloads;
    insertFilters({ "Docs" });
    EXPECT_EQ(filterElements(*controller).size(), 2u);
    EXPECT_GT(outline->reloads, reloads);
}

TEST_F(MainWindowControllerDataFlowTest, ShowFiltersOpensOnePopoverAtTheButtonOrTheContentView)
{
    setPopoverAnimationsEnabled(preferences(), false);
    auto controller = loaded();
    controller->window()->makeKeyAndOrderFront();
    auto const& button = controller->showFiltersButton();

    EXPECT_TRUE(kit::Application::shared()->sendAction(MainWindowController::kShowFiltersAction, controller, button));
    auto first = controller->filterListPopover();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isShown());
    EXPECT_FALSE(first->animates());
    EXPECT_EQ(first->behavior(), kit::PopoverBehavior::Transient);
    EXPECT_EQ(first->contentViewController(), controller->filterListController());
    EXPECT_EQ(countOf(MainWindowController::kShowFiltersEvent), 1);

    // Shown already: nothing new, no second event.
    controller->showFilters(button);
    EXPECT_EQ(controller->filterListPopover(), first);
    EXPECT_EQ(countOf(MainWindowController::kShowFiltersEvent), 1);

    // Closed, then asked from a menu item: a new popover at the content view, on its top edge.
    first->close();
    setPopoverAnimationsEnabled(preferences(), true);
    controller->showFilters(kit::MenuItem::make("Filters", MainWindowController::kShowFiltersAction));
    auto second = controller->filterListPopover();
    ASSERT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_TRUE(second->isShown());
    EXPECT_TRUE(second->animates());
    EXPECT_EQ(second->positioningView(), controller->window()->contentView());
    EXPECT_EQ(second->preferredEdge(), kit::RectEdge::MaxY);
    EXPECT_EQ(second->contentViewController(), controller->filterListController());
    EXPECT_EQ(countOf(MainWindowController::kShowFiltersEvent), 2);
}

TEST_F(MainWindowControllerDataFlowTest, ShowFiltersWithoutAnAnchorDoesNothing)
{
    auto controller = MainWindowController::makeWithWindow(nullptr);
    controller->showFilters(nullptr);
    EXPECT_FALSE(controller->filterListPopover());
    EXPECT_EQ(countOf(MainWindowController::kShowFiltersEvent), 0);
    controller->search();
}

TEST_F(MainWindowControllerDataFlowTest, TheSearchFieldsTextIsTheSearchQuery)
{
    auto controller = loaded();
    std::vector<std::optional<std::string>> texts;
    kit::DisposeBag bag;
    controller->searchText().subscribe([&](std::optional<std::string> const& text) { texts.push_back(text); }).disposedBy(bag);
    controller->searchField()->enterText("mail");
    m_clock.runUntilIdle();
    EXPECT_EQ(texts, (std::vector<std::optional<std::string>> { std::string(), std::string("mail") }));
}

// The toolbar's own views lie outside the window's views, so the field is put into the content
// to see the focus move.
TEST_F(MainWindowControllerDataFlowTest, SearchFocusesTheSearchField)
{
    auto controller = loaded();
    controller->window()->makeKeyAndOrderFront();
    auto field = kit::SearchField::make();
    controller->window()->contentView()->addSubview(field);
    controller->setSearchField(field);
    EXPECT_TRUE(kit::Application::shared()->sendAction(MainWindowController::kSearchAction, controller, nullptr));
    EXPECT_EQ(controller->window()->firstResponder(), field);

    // Without a field the window itself takes the focus.
    controller->setSearchField(nullptr);
    controller->search();
    EXPECT_EQ(controller->window()->firstResponder(), controller->window());
}

TEST_F(MainWindowControllerDataFlowTest, TheDeviceFilterStartsFromTheStoredSelection)
{
    setDeviceSelection(preferences(), DeviceSelection::devices({ 42 }));
    auto controller = loaded();
    EXPECT_EQ(controller->deviceSelectionRelay().value(), DeviceSelection::devices({ 42 }));
    std::vector<std::optional<std::vector<Device>>> filters;
    kit::DisposeBag bag;
    controller->deviceFilter().subscribe([&](auto const& filter) { filters.push_back(filter); }).disposedBy(bag);
    // No device 42 is known: an empty filter, which admits no device.
    ASSERT_EQ(filters.size(), 1u);
    EXPECT_EQ(filters[0], std::vector<Device> {});
    controller->deviceSelectionRelay().accept(DeviceSelection::all());
    m_clock.runUntilIdle();
    ASSERT_EQ(filters.size(), 2u);
    EXPECT_EQ(filters[1], std::nullopt);
    EXPECT_TRUE(controller->devicesButtonController());
}

TEST_F(MainWindowControllerDataFlowTest, TheTimeFilterPassesBothSelectionsAndReplaysTheLatest)
{
    auto controller = loaded();
    auto const& timeline = controller->mainWindowContentViewController()->timelineViewController();
    DateRangeHolder span { kit::Date(1000), kit::Date(2000) };
    DateRangeHolder event { kit::Date(1500), kit::Date(1600) };
    std::vector<std::optional<DateRangeHolder>> early;
    kit::DisposeBag bag;
    controller->timeFilter().subscribe([&](auto const& range) { early.push_back(range); }).disposedBy(bag);
    timeline->continuousTimelineViewSelectionRange().onNext(span);
    timeline->singleEventTimelineViewSelectionRange().onNext(event);
    EXPECT_EQ(early, (std::vector<std::optional<DateRangeHolder>> { span, event }));
    bag = kit::DisposeBag();
    std::vector<std::optional<DateRangeHolder>> late;
    controller->timeFilter().subscribe([&](auto const& range) { late.push_back(range); }).disposedBy(bag);
    EXPECT_EQ(late, (std::vector<std::optional<DateRangeHolder>> { event }));
}

TEST_F(MainWindowControllerDataFlowTest, TheTitleAndTheRightSidebarFollowTheLayout)
{
    auto controller = loaded();
    auto sidebar = std::dynamic_pointer_cast<SidebarViewController>(controller->contentViewController());
    ASSERT_TRUE(sidebar);
    auto rightItem = kit::SplitViewItem::make(std::make_shared<kit::ViewController>());
    sidebar->setRightSidebarItem(rightItem);
    sidebar->addSplitViewItem(rightItem);
    auto content = controller->mainWindowContentViewController();

    auto inspector = std::make_shared<kit::ViewController>();
    content->setLayout(std::make_shared<SidebarLayout>("With Inspector", inspector));
    EXPECT_EQ(controller->window()->title(), "With Inspector");
    EXPECT_EQ(sidebar->rightSidebarContent(), inspector);
    EXPECT_FALSE(rightItem->isCollapsed());

    content->setLayout(controller->detailLayout());
    EXPECT_EQ(controller->window()->title(), controller->detailLayout()->title());
    EXPECT_EQ(sidebar->rightSidebarContent(), nullptr);
    EXPECT_TRUE(rightItem->isCollapsed());

    // No layout leaves both alone.
    content->setLayout(nullptr);
    EXPECT_EQ(controller->window()->title(), controller->detailLayout()->title());
}

TEST_F(MainWindowControllerDataFlowTest, AnAppearanceChangeReloadsBothLists)
{
    auto controller = loaded();
    auto projects = std::make_shared<CountingOutlineView>();
    auto filters = std::make_shared<CountingOutlineView>();
    auto projectList = GroupingListViewController::make();
    projectList->setOutlineView(projects);
    controller->mainWindowContentViewController()->setProjectListController(projectList);
    controller->filterListController()->setOutlineView(filters);

    kit::DistributedNotificationCenter::defaultCenter().postDistributed(MainWindowController::kAppearanceChangedNotification);
    m_clock.runUntilIdle();
    EXPECT_EQ(projects->reloads, 1);
    EXPECT_EQ(filters->reloads, 1);

    // Without the project list, the filter list still reloads.
    controller->mainWindowContentViewController()->setProjectListController(nullptr);
    kit::DistributedNotificationCenter::defaultCenter().postDistributed(MainWindowController::kAppearanceChangedNotification);
    m_clock.runUntilIdle();
    EXPECT_EQ(projects->reloads, 1);
    EXPECT_EQ(filters->reloads, 2);
}

ItemDurations durations(double total, std::optional<double> unassigned) { return ItemDurations { {}, total, unassigned }; }

TEST_F(MainWindowControllerDataFlowTest, TheHintIsEnqueuedForEveryQualifyingValue)
{
    auto controller = loaded();
    std::vector<std::string> enqueued;
    controller->setTaskSuggestionsHintEnqueuer([&](Hint const& hint, Hint::ViewGetter getter) {
        EXPECT_TRUE(getter);
        enqueued.push_back(hint.identifier());
    });
    double const threshold = UnassignedAppearance::minimumTotalTimeToColorUnassignedItem();
    struct Case {
        char const* name;
        ItemDurations value;
        std::size_t enqueuedAfter;
    };
    Case const cases[] = {
        { "no unassigned time", durations(threshold * 10, std::nullopt), 0 },
        { "a total below the threshold", durations(threshold / 2, 0), 0 },
        { "a fifth unassigned", durations(threshold * 5, threshold), 1 },
        { "more than a fifth", durations(threshold * 5, threshold + 0.5), 1 },
        { "NaN", durations(std::nan(""), 0), 1 },
        { "the same qualifying value again", durations(threshold * 5, threshold), 2 },
    };
    for (auto const& c : cases) {
        controller->enqueueTaskSuggestionsHint(c.value);
        EXPECT_EQ(enqueued.size(), c.enqueuedAfter) << c.name;
    }
    EXPECT_EQ(enqueued.front(), Hint::clickTaskSuggestions().identifier());
}

TEST_F(MainWindowControllerDataFlowTest, TheHintGetterGivesTheTimelineOnlyWhileItIsShown)
{
    auto controller = loaded();
    controller->window()->makeKeyAndOrderFront();
    auto content = controller->mainWindowContentViewController();
    content->setLayout(controller->detailLayout());
    auto getter = MainWindowController::taskSuggestionsHintGetter(controller);
    using Availability = MainWindowContentViewController::TimelineAvailability;

    struct Case {
        char const* name;
        Availability availability;
        bool hideExplainer;
        int state;
    };
    Case const cases[] = {
        { "not initialised", Availability::notInitialized, false, 2 },
        { "the explainer", Availability::unsupportedDateRange, false, 1 },
        { "the explainer hidden", Availability::unsupportedDateRange, true, 2 },
        { "the timeline", Availability::available, false, 0 },
    };
    for (auto const& c : cases) {
        content->setTimelineAvailability(c.availability);
        setShouldHideHintAboutMissingTimeline(preferences(), c.hideExplainer);
        EXPECT_EQ(content->timelineAreaState(), c.state) << c.name;
        auto anchor = getter();
        ASSERT_EQ(anchor.has_value(), c.state == 0) << c.name;
        if (anchor) {
            auto view = content->timelineViewController()->timelineView();
            EXPECT_EQ(anchor->view, view) << c.name;
            EXPECT_EQ(anchor->rect, view->bounds()) << c.name;
        }
    }

    // A hidden window gives nothing, and so does a released controller.
    controller->window()->orderOut();
    EXPECT_FALSE(getter());
    controller->window()->makeKeyAndOrderFront();
    EXPECT_TRUE(getter());
    std::weak_ptr<MainWindowController> weak = controller;
    controller->window()->close();
    controller.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(getter());
}

TEST_F(MainWindowControllerDataFlowTest, TheWindowsDurationsReachTheHintWhileTheControllerLives)
{
    // Fifty minutes in the project and ten unassigned: a sixth of the hour.
    record({ { 8 * 3600, 8 * 3600 + 3000, true }, { 8 * 3600 + 3000, 9 * 3600, false } });
    auto controller = instantiate();
    std::size_t enqueued = 0;
    controller->setTaskSuggestionsHintEnqueuer([&](Hint const&, Hint::ViewGetter) { ++enqueued; });
    controller->window();
    m_clock.runUntilIdle();
    EXPECT_GE(enqueued, 1u);

    std::optional<ItemDurations> shared;
    kit::DisposeBag bag;
    controller->sharedDurations().subscribe([&](ItemDurations const& value) { shared = value; }).disposedBy(bag);
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->totalTime, 3600);
    EXPECT_EQ(shared->unassignedTime, 600);
    auto content = controller->mainWindowContentViewController();
    auto range = content->currentDateRange().value();
    ASSERT_TRUE(range);
    EXPECT_EQ(range->start, kit::Date(kToday));
    EXPECT_NEAR(range->end.timeIntervalSince(kit::Date(kToday)), 86400, 1);
    EXPECT_EQ(content->timelineAvailability(), MainWindowContentViewController::TimelineAvailability::available);
    EXPECT_TRUE(content->hasFinishedLoadingActivitiesRelay().value());
    bag = kit::DisposeBag();

    // Released: new durations reach nobody.
    auto before = enqueued;
    controller->window()->close();
    controller.reset();
    record({ { 9 * 3600, 9 * 3600 + 60, true } });
    EXPECT_EQ(enqueued, before);
}

TEST_F(MainWindowControllerDataFlowTest, AnEmptyRangeGivesNoDataLayoutsThatLateLayoutsReceiveAtOnce)
{
    auto controller = loaded();
    auto const& header = controller->projectAndTimeHeaderView();
    ASSERT_TRUE(header);
    std::vector<std::optional<std::vector<DashboardSection>>> withHeader;
    std::vector<std::optional<std::vector<DashboardSection>>> withoutHeader;
    kit::DisposeBag bag;
    ASSERT_TRUE(controller->detailLayout()->noDataLayoutObservable());
    ASSERT_TRUE(controller->overviewLayout()->noDataLayoutObservable());
    controller->detailLayout()->noDataLayoutObservable()->subscribe([&](auto const& value) { withHeader.push_back(value); }).disposedBy(bag);
    controller->overviewLayout()->noDataLayoutObservable()->subscribe([&](auto const& value) { withoutHeader.push_back(value); }).disposedBy(bag);
    ASSERT_EQ(withHeader.size(), 1u);
    ASSERT_EQ(withoutHeader.size(), 1u);
    ASSERT_TRUE(withHeader[0]);
    ASSERT_TRUE(withoutHeader[0]);
    ASSERT_EQ(withHeader[0]->size(), 1u);
    EXPECT_EQ(withHeader[0]->front().header, header);
    EXPECT_EQ(withoutHeader[0]->front().header, nullptr);
    ASSERT_EQ(withHeader[0]->front().items.size(), 1u);
    auto label = std::dynamic_pointer_cast<kit::TextField>(withHeader[0]->front().items.front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), noDataText(NoDataExplanation::nothingTracked));
    // Both layouts show the same placeholder.
    EXPECT_EQ(withoutHeader[0]->front().items, withHeader[0]->front().items);

    // Activities arrive: the placeholder goes.
    record({ { 8 * 3600, 9 * 3600, false } });
    ASSERT_GE(withHeader.size(), 2u);
    EXPECT_EQ(withHeader.back(), std::nullopt);
    EXPECT_EQ(withoutHeader.back(), std::nullopt);
}

TEST_F(MainWindowControllerDataFlowTest, TheSearchTextNarrowsTheActivityListAndExplainsAnEmptyOne)
{
    record({ { 8 * 3600, 9 * 3600, false } });
    auto controller = loaded();
    auto content = controller->mainWindowContentViewController();
    std::optional<FilteredTimelineHolder<AppActivityWithStrings>> shown;
    std::optional<std::vector<DashboardSection>> noData;
    kit::DisposeBag bag;
    content->activityList()->filteredAppActivitiesByTime().subscribe([&](auto const& holder) { shown = holder; }).disposedBy(bag);
    controller->noDataLayoutWithoutHeader().subscribe([&](auto const& value) { noData = value; }).disposedBy(bag);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->presentedActivities().size(), 1u);
    EXPECT_FALSE(noData);

    controller->searchField()->enterText("nothing like it");
    m_clock.runUntilIdle();
    EXPECT_EQ(shown->presentedActivities().size(), 0u);
    ASSERT_TRUE(noData);
    auto label = std::dynamic_pointer_cast<kit::TextField>(noData->front().items.front());
    ASSERT_TRUE(label);
    EXPECT_EQ(label->stringValue(), noDataText(NoDataExplanation::search));

    controller->searchField()->enterText("edit");
    m_clock.runUntilIdle();
    EXPECT_EQ(shown->presentedActivities().size(), 1u);
    EXPECT_FALSE(noData);
}

TEST_F(MainWindowControllerDataFlowTest, TheProjectListShowsOneModelPerListOfProjects)
{
    record({ { 8 * 3600, 9 * 3600, true } });
    auto controller = loaded();
    auto const& list = controller->mainWindowContentViewController()->projectListController();
    ASSERT_TRUE(list);
    EXPECT_EQ(list->model(), controller->projectGroupingList());
    EXPECT_EQ(list->contentType(), GroupingListViewController::ContentType::projects);
    EXPECT_EQ(list->identifierName(), MainWindowContentViewController::kProjectListIdentifierName);
    EXPECT_FALSE(list->inPopover());
    EXPECT_TRUE(list->hasFinishedLoadingActivities());
    // The all-activities row and the private projects' header with the one project, then the
    // activities without a project.
    auto const& headers = controller->projectGroupingList()->headerElements();
    ASSERT_EQ(headers.size(), 2u);
    ASSERT_EQ(headers[1]->children().size(), 2u);
    EXPECT_EQ(headers[1]->children().front()->title(), "Client");
    EXPECT_EQ(headers[1]->children().front()->identifier().has_value(), true);
}

}

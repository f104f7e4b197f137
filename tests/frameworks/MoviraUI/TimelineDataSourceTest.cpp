#include "frameworks/MoviraUI/TimelineDataSource.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/ActivityMerger.h"
#include "frameworks/MoviraUI/TimelineViewController.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Create.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"

namespace {

// Stands in for the calendar and the integrations: fixed events, those overlapping the range.
class FixedEventSource : public TimelineEventSource {
public:
    explicit FixedEventSource(std::vector<TimelineEvent> events) : m_events(std::move(events)) { }
    kit::rx::Observable<std::vector<TimelineEvent>> timelineEvents(DateRangeHolder const& range) const override
    {
        ++requests;
        std::vector<TimelineEvent> overlapping;
        for (auto const& event : m_events)
            if (event.range.end > range.start && event.range.start < range.end)
                overlapping.push_back(event);
        return kit::rx::just(overlapping);
    }
    mutable int requests = 0;

private:
    std::vector<TimelineEvent> m_events;
};

AppActivityWithStrings activity(std::int64_t id, std::string application, double from, double to, std::optional<std::int64_t> project = {})
{
    AppActivityWithStrings result;
    result.application.id = static_cast<std::int64_t>(std::hash<std::string> {}(application) % 1000);
    result.application.title = application;
    result.activity.id = id;
    result.activity.applicationID = result.application.id;
    result.activity.windowTitle = application + " window";
    result.activity.start = kit::Date(from);
    result.activity.end = kit::Date(to);
    result.activity.projectID = project;
    return result;
}

DateRangeHolder range(double from, double to) { return { kit::Date(from), kit::Date(to) }; }

std::vector<DateRangeHolder> spans(std::vector<TimelineEvent> const& events)
{
    std::vector<DateRangeHolder> result;
    for (auto const& event : events)
        result.push_back(event.range);
    return result;
}

class Delegate : public TimelineViewControllerDelegate {
public:
    std::optional<std::int64_t> guessProjectID(DateRangeHolder const& span, TimelineDataSource const& dataSource) const override
    {
        std::vector<AppActivityWithStrings> inside;
        if (auto holder = dataSource.allAppActivitiesMergedTimeline(); holder && holder->filteredTimeline)
            for (auto const& candidate : holder->filteredTimeline->activities())
                if (candidate.activity.start >= span.start && candidate.activity.end <= span.end)
                    inside.push_back(candidate);
        return ActivityMerger::guessAppropriateProject(inside, span.duration());
    }
    void timelineViewControllerDidChangeHeight(TimelineViewController&) override { ++heightChanges; }
    int heightChanges = 0;
};

class TimelineDataSourceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        activityList->prepare(apps.asObservable(), entries.asObservable(), applications.asObservable(), search.asObservable(),
            noPredicate.asObservable(), noPredicate.asObservable(), queue);
        dataSource->prepare({ activityList, calendar, integrations, dateRange.asObservable(), apps.asObservable(), active.asObservable(),
            yes.asObservable(), yes.asObservable(), no.asObservable(), width.asObservable(), queue });
    }

    std::vector<std::vector<TimelineEvent>> rows()
    {
        clock.runUntilIdle();
        auto timeline = dataSource->completeTimeline().value();
        return timeline ? timeline->timelines : std::vector<std::vector<TimelineEvent>> {};
    }

    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    // 3600 seconds over 360 points: neighbours up to 10 seconds apart join.
    kit::rx::BehaviorRelay<DateRangeHolder> dateRange { range(0, 3600) };
    kit::rx::BehaviorRelay<double> width { 360 };
    kit::rx::BehaviorRelay<TimelineHolder<AppActivityWithStrings>> apps { TimelineHolder<AppActivityWithStrings>(std::vector {
        activity(1, "Mail", 0, 100, 5), activity(2, "Mail", 108, 200, 5), activity(3, "Mail", 220, 300), activity(4, "Xcode", 300, 900, 6) }) };
    kit::rx::BehaviorRelay<TimelineHolder<TaskActivity>> entries { TimelineHolder<TaskActivity>(std::vector {
        TaskActivity { .start = kit::Date(0), .end = kit::Date(600), .title = std::string("Review") } }) };
    kit::rx::BehaviorRelay<std::shared_ptr<ApplicationsHolder const>> applications { nullptr };
    kit::rx::BehaviorRelay<std::optional<std::string>> search { std::nullopt };
    kit::rx::BehaviorRelay<std::optional<ActivityPredicate>> noPredicate { std::nullopt };
    kit::rx::BehaviorRelay<bool> active { true };
    kit::rx::BehaviorRelay<bool> yes { true };
    kit::rx::BehaviorRelay<bool> no { false };
    std::shared_ptr<FixedEventSource> calendar = std::make_shared<FixedEventSource>(
        std::vector<TimelineEvent> { { range(1000, 2000), "Stand-up" }, { range(5000, 6000), "Tomorrow" } });
    std::shared_ptr<FixedEventSource> integrations = std::make_shared<FixedEventSource>(std::vector<TimelineEvent> { { range(0, 60), "Issue" } });
    std::shared_ptr<ActivityListViewModel> activityList = ActivityListViewModel::create();
    std::shared_ptr<TimelineDataSource> dataSource = TimelineDataSource::create();
};

TEST_F(TimelineDataSourceTest, RowsHoldJoinedAppActivitiesEntriesAndTheAvailableEventSources)
{
    auto timeline = rows();
    ASSERT_EQ(timeline.size(), 3u) << "apps, entries and calendar; integrations are not available";
    EXPECT_EQ(spans(timeline[0]), (std::vector { range(0, 200), range(220, 300), range(300, 900) }))
        << "an 8-second gap joins, a 20-second one does not, another application never does";
    EXPECT_EQ(timeline[0][0].title, "Mail");
    EXPECT_EQ(spans(timeline[1]), (std::vector { range(0, 600) }));
    EXPECT_EQ(spans(timeline[2]), (std::vector { range(1000, 2000) })) << "only the calendar events of the range";
    EXPECT_EQ(integrations->requests, 0);

    width.accept(36);
    EXPECT_EQ(spans(rows()[0]), (std::vector { range(0, 300), range(300, 900) })) << "narrower, so 100 seconds are one point";
}

TEST_F(TimelineDataSourceTest, AnInactiveTimelineIsNotComputedAndTheSearchNarrowsOnlyTheShownActivities)
{
    active.accept(false);
    EXPECT_TRUE(rows().empty());
    active.accept(true);
    search.accept("xcode");
    auto timeline = rows();
    ASSERT_FALSE(timeline.empty());
    EXPECT_EQ(spans(timeline[0]), (std::vector { range(300, 900) }));
    auto all = dataSource->allAppActivitiesMergedTimeline();
    ASSERT_TRUE(all && all->filteredTimeline && all->timeFilteredTimeline);
    EXPECT_EQ(all->filteredTimeline->size(), 4u) << "all activities of the range";
    EXPECT_EQ(all->timeFilteredTimeline->size(), 1u) << "those the lists show";
}

TEST_F(TimelineDataSourceTest, TheConnectedPreviewShowsAsARowBelowTheRecordedOnes)
{
    auto controller = TimelineViewController::make();
    controller->prepare(dataSource, dateRange.asObservable());
    kit::rx::BehaviorRelay<BatchCreateTaskPreviewFactory::BackgroundPreview> preview { {} };
    dataSource->connectBatchCreateTaskPreviewObservable(preview.asObservable());
    auto const& container = *controller->timelineView()->timelineContainer();
    rows();
    EXPECT_EQ(container.timelines().size(), 3u) << "no proposals, no row";

    auto proposed = BatchCreateTaskPreviewFactory::makePreview(std::nullopt, apps.value().sortedActivities(), {}, dateRange.value());
    ASSERT_TRUE(proposed && !proposed->proposedTaskActivities.empty());
    preview.accept(*proposed);
    ASSERT_EQ(container.timelines().size(), 4u);
    EXPECT_EQ(container.timelines().back().size(), proposed->proposedTaskActivities.size());
    EXPECT_EQ(container.timelines().back().front().range.start, proposed->proposedTaskActivities.front().start);
}

TEST_F(TimelineDataSourceTest, TheControllerShowsTheRowsTellsOfNewHeightsAndClearsTheSelectionForANewRange)
{
    auto controller = TimelineViewController::make();
    auto delegate = std::make_shared<Delegate>();
    controller->delegate = delegate;
    controller->prepare(dataSource, dateRange.asObservable());
    kit::testing::RxRecorder<std::optional<DateRangeHolder>> continuous(controller->continuousTimelineViewSelectionRange().asObservable());
    rows();
    EXPECT_EQ(controller->timelineView()->timelineContainer()->timelines().size(), 3u);
    EXPECT_EQ(delegate->heightChanges, 1);
    EXPECT_EQ(controller->timelineView()->representedRange(), range(0, 3600));

    controller->timelineView()->setSelectionRange(range(300, 900));
    EXPECT_EQ(controller->guessProjectForSelection(), 6);
    continuous.takeValues();
    dateRange.accept(range(3600, 7200));
    EXPECT_EQ(continuous.values(), (std::vector<std::optional<DateRangeHolder>> { std::nullopt }));
    EXPECT_EQ(controller->guessProjectForSelection(), std::nullopt);
    rows();
    EXPECT_EQ(delegate->heightChanges, 1) << "the same rows, the same height";
}

}

#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraUI/Appearance.h"
#include "frameworks/MoviraUI/AppleCalendarEventSource.h"
#include "frameworks/MoviraUI/CalendarSettings.h"
#include "frameworks/MoviraUI/IntegrationEventViewModel.h"
#include "kit/desktop/SimulatedCalendarStore.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

// Completed reminders: one a minute into each asked range; it can be made to fail.
class Reminders final : public IntegrationEventProvider {
public:
    std::string descriptorIdentifier() const override { return "com.apple.Reminders"; }
    kit::Result<std::vector<IntegrationEvent>> events(Integration const& integration, std::vector<IntegrationProject> const&,
        DateRangeHolder const& range) override
    {
        if (failure)
            return *failure;
        return std::vector<IntegrationEvent> { { integration.identifier, integration.displayTitle(), std::nullopt, "Send invoice",
            { range.start.addingTimeInterval(60), range.start.addingTimeInterval(120) } } };
    }
    std::optional<kit::Error> failure;
};

// The timeline over the real calendar source (on a simulated store) and the integrations' view
// model (over the database), with the projects whose colours the entries take.
class TimelineDataSourceWithSourcesTest : public movirauitest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        kit::CalendarStoreBackend::install(store);
        store->setAuthorizationStatus(kit::CalendarAuthorizationStatus::FullAccess);
        store->setCalendars({ { .calendarIdentifier = "work", .title = "Work", .colorHex = "#FF8800", .displayOrder = 1 } });
        store->addEvent({ .eventIdentifier = "standup", .calendarIdentifier = "work", .title = "Stand-up",
            .startDate = kit::Date(1000), .endDate = kit::Date(2000), .isAllDay = false, .isCancelled = false });
        setCalendarIntegrationEnabledWithDefaultValue(*MainAppPreferences::sharedInstance(), true);
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto reminders = Integration::insert(m, { .descriptorIdentifier = "com.apple.Reminders", .name = "Reminders" });
            auto project = m.insertProject({ .title = "Client", .color = "#112233" });
            if (!reminders || !project)
                return kit::Error("no data");
            projectID = project->id;
            return {};
        });
        ASSERT_TRUE(status.ok());

        calendar = std::make_shared<AppleCalendarEventSource>(MainAppPreferences::sharedInstance());
        integrations = std::make_shared<IntegrationEventViewModel>(db, dateRange.asObservable(), yes.asObservable(), queue,
            IntegrationEventViewModel::Providers { reminders });
        entries.accept(TimelineHolder<TaskActivity>(std::vector {
            TaskActivity { .start = kit::Date(0), .end = kit::Date(600), .title = std::string("Review"), .projectID = projectID },
            TaskActivity { .start = kit::Date(700), .end = kit::Date(800), .title = std::string("Loose") } }));
        activityList->prepare(apps.asObservable(), entries.asObservable(), applications.asObservable(), search.asObservable(),
            noPredicate.asObservable(), noPredicate.asObservable(), queue);
        TimelineDataSource::Inputs inputs { activityList, calendar, integrations, dateRange.asObservable(), apps.asObservable(),
            yes.asObservable(), yes.asObservable(), yes.asObservable(), yes.asObservable(), width.asObservable(), queue };
        inputs.projects = db->holders().combinedProjectsHolder.asObservable();
        dataSource->prepare(std::move(inputs));
    }
    void TearDown() override
    {
        DatabaseTest::TearDown();
        kit::CalendarStoreBackend::install(nullptr);
    }

    std::vector<std::vector<TimelineEvent>> rows()
    {
        clock.runUntilIdle();
        auto timeline = dataSource->completeTimeline().value();
        return timeline ? timeline->timelines : std::vector<std::vector<TimelineEvent>> {};
    }

    std::shared_ptr<kit::SimulatedCalendarStore> store = kit::SimulatedCalendarStore::make();
    std::shared_ptr<Reminders> reminders = std::make_shared<Reminders>();
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    std::int64_t projectID = 0;
    kit::rx::BehaviorRelay<DateRangeHolder> dateRange { range(0, 3600) };
    kit::rx::BehaviorRelay<double> width { 360 };
    kit::rx::BehaviorRelay<TimelineHolder<AppActivityWithStrings>> apps { TimelineHolder<AppActivityWithStrings>(
        std::vector { activity(1, "Mail", 0, 100) }) };
    kit::rx::BehaviorRelay<TimelineHolder<TaskActivity>> entries { TimelineHolder<TaskActivity>() };
    kit::rx::BehaviorRelay<std::shared_ptr<ApplicationsHolder const>> applications { nullptr };
    kit::rx::BehaviorRelay<std::optional<std::string>> search { std::nullopt };
    kit::rx::BehaviorRelay<std::optional<ActivityPredicate>> noPredicate { std::nullopt };
    kit::rx::BehaviorRelay<bool> yes { true };
    std::shared_ptr<AppleCalendarEventSource> calendar;
    std::shared_ptr<IntegrationEventViewModel> integrations;
    std::shared_ptr<ActivityListViewModel> activityList = ActivityListViewModel::create();
    std::shared_ptr<TimelineDataSource> dataSource = TimelineDataSource::create();
};

}

TEST_F(TimelineDataSourceWithSourcesTest, TheCalendarAndIntegrationRowsComeFromTheirSourcesInTheirColours)
{
    auto timeline = rows();
    ASSERT_EQ(timeline.size(), 4u);
    ASSERT_EQ(timeline[1].size(), 2u);
    EXPECT_EQ(timeline[1][0].color, Appearance::colors::forColorable("#112233")) << "an entry in its project's colour";
    EXPECT_EQ(timeline[1][1].color, Appearance::colors::unassignedProject()) << "an entry without a project";
    ASSERT_EQ(timeline[2].size(), 1u);
    EXPECT_EQ(timeline[2][0].title, "Stand-up");
    EXPECT_EQ(timeline[2][0].color, *kit::Color::fromHex("#FF8800"));
    ASSERT_EQ(timeline[3].size(), 1u);
    EXPECT_EQ(timeline[3][0].title, "Reminders: Send invoice");
    EXPECT_EQ(timeline[3][0].range, range(60, 120));

    // The store changes: the calendar row follows without a new range.
    store->addEvent({ .eventIdentifier = "call", .calendarIdentifier = "work", .title = "Call",
        .startDate = kit::Date(2400), .endDate = kit::Date(2700), .isAllDay = false, .isCancelled = false });
    timeline = rows();
    ASSERT_EQ(timeline.size(), 4u);
    EXPECT_EQ(spans(timeline[2]), (std::vector { range(1000, 2000), range(2400, 2700) }));

    // A project's new colour reaches its entries.
    ASSERT_TRUE(db->mutate([&](DatabaseMutator& m) { return m.setProjectColor(projectID, "#445566"); }).ok());
    EXPECT_EQ(rows()[1][0].color, Appearance::colors::forColorable("#445566"));
}

TEST_F(TimelineDataSourceWithSourcesTest, AnIntegrationThatCannotBeReadEmptiesOnlyItsRow)
{
    reminders->failure = kit::Error("The reminders cannot be read.");
    dateRange.accept(range(3600, 7200));
    auto timeline = rows();
    ASSERT_EQ(timeline.size(), 4u);
    EXPECT_TRUE(timeline[3].empty());

    reminders->failure.reset();
    dateRange.accept(range(7200, 10800));
    timeline = rows();
    ASSERT_EQ(timeline.size(), 4u) << "the timeline goes on after the failure";
    ASSERT_EQ(timeline[3].size(), 1u);
    EXPECT_EQ(timeline[3][0].range, range(7260, 7320));
}

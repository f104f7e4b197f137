#include "frameworks/MoviraUI/ActivityListViewModel.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/ActivityListDerivedValues.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Create.h"
#include "kit/rx/PublishRelay.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraUI/ActivityListTestSupport.h"

using namespace activitylisttest;

namespace {

AppActivityWithStrings makeActivity(std::string application, std::string title, double from, double to,
    std::optional<std::int64_t> projectID = std::nullopt)
{
    AppActivityWithStrings activity;
    activity.application.id = static_cast<std::int64_t>(std::hash<std::string> {}(application) % 1000);
    activity.application.title = application;
    activity.activity.applicationID = activity.application.id;
    activity.activity.windowTitle = std::move(title);
    activity.activity.start = kit::Date(from);
    activity.activity.end = kit::Date(to);
    activity.activity.projectID = projectID;
    return activity;
}

TaskActivity makeEntry(std::string title, double from, double to, std::optional<std::int64_t> projectID = std::nullopt,
    std::optional<std::string> notes = std::nullopt)
{
    TaskActivity entry;
    entry.title = std::move(title);
    entry.notes = std::move(notes);
    entry.start = kit::Date(from);
    entry.end = kit::Date(to);
    entry.projectID = projectID;
    return entry;
}

class ActivityListViewModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        model->prepare(appActivities.asObservable(), taskActivities.asObservable(), applications.asObservable(), search.asObservable(),
            filters.asObservable(), projects.asObservable(), queue);
    }

    std::vector<std::string> shownApps() { return titles(*apps.values().back().presentedTimeline()); }
    std::vector<std::string> shownEntries() { return titles(*entries.values().back().presentedTimeline()); }

    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    kit::rx::BehaviorRelay<TimelineHolder<AppActivityWithStrings>> appActivities { TimelineHolder<AppActivityWithStrings>(
        std::vector { makeActivity("Safari", "Café menu", 0, 100, 1), makeActivity("Mail", "Inbox", 100, 200, 2),
            makeActivity("Xcode", "main.swift", 200, 300) }) };
    kit::rx::BehaviorRelay<TimelineHolder<TaskActivity>> taskActivities { TimelineHolder<TaskActivity>(
        std::vector { makeEntry("Lunch at the CAFE", 0, 50, 1), makeEntry("Review", 50, 150, 2, "résumé of the week") }) };
    kit::rx::BehaviorRelay<std::shared_ptr<ApplicationsHolder const>> applications { nullptr };
    kit::rx::BehaviorRelay<std::optional<std::string>> search { std::nullopt };
    kit::rx::BehaviorRelay<std::optional<ActivityPredicate>> filters { std::nullopt };
    kit::rx::BehaviorRelay<std::optional<ActivityPredicate>> projects { std::nullopt };
    std::shared_ptr<ActivityListViewModel> model = ActivityListViewModel::create();
    kit::testing::RxRecorder<FilteredTimelineHolder<AppActivityWithStrings>> apps { model->filteredAppActivitiesByTime() };
    kit::testing::RxRecorder<FilteredTimelineHolder<TaskActivity>> entries { model->filteredTaskActivities() };
};

TEST_F(ActivityListViewModelTest, TheSearchIgnoresCaseAndAccents)
{
    struct Case {
        std::optional<std::string> query;
        std::vector<std::string> apps;
        std::vector<std::string> entries;
    };
    std::vector<Case> const cases = {
        { std::nullopt, { "Café menu", "Inbox", "main.swift" }, { "Lunch at the CAFE", "Review" } },
        { "   ", { "Café menu", "Inbox", "main.swift" }, { "Lunch at the CAFE", "Review" } },
        { "cafe", { "Café menu" }, { "Lunch at the CAFE" } },
        { "CAFÉ", { "Café menu" }, { "Lunch at the CAFE" } },
        { "mail", { "Inbox" }, {} },
        { "resume", {}, { "Review" } },
        { " SWIFT ", { "main.swift" }, {} },
        { "nowhere", {}, {} },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.query.value_or("(none)"));
        search.accept(c.query);
        clock.runUntilIdle();
        EXPECT_EQ(shownApps(), c.apps);
        EXPECT_EQ(shownEntries(), c.entries);
    }
}

TEST_F(ActivityListViewModelTest, TheSearchLooksAtDocumentsAddressesAndTheApplicationsCurrentTitle)
{
    auto withDocument = makeActivity("Preview", "Untitled", 0, 10);
    withDocument.activity.documentPath = "/Users/me/Crème brûlée.pdf";
    auto withAddress = makeActivity("Safari", "Start Page", 10, 20);
    withAddress.activity.url = "https://example.org/ÉTÉ";
    appActivities.accept(TimelineHolder<AppActivityWithStrings>(std::vector { withDocument, withAddress }));
    search.accept("creme");
    clock.runUntilIdle();
    EXPECT_EQ(shownApps(), std::vector<std::string> { "Untitled" });
    search.accept("example.org/ete");
    clock.runUntilIdle();
    EXPECT_EQ(shownApps(), std::vector<std::string> { "Start Page" });

    // A renamed application is found by its new name.
    Application renamed = withDocument.application;
    renamed.title = "Vorschau";
    applications.accept(std::make_shared<ApplicationsHolder const>(std::vector { renamed }));
    search.accept("vorschau");
    clock.runUntilIdle();
    EXPECT_EQ(shownApps(), std::vector<std::string> { "Untitled" });
}

TEST_F(ActivityListViewModelTest, FilterAndProjectPredicatesMustBothAdmitAnActivity)
{
    clock.runUntilIdle();
    EXPECT_EQ(shownApps().size(), 3u);

    projects.accept(ActivityPredicate::projects({ 1, 2 }));
    clock.runUntilIdle();
    EXPECT_EQ(shownApps(), (std::vector<std::string> { "Café menu", "Inbox" }));
    EXPECT_EQ(shownEntries(), (std::vector<std::string> { "Lunch at the CAFE", "Review" }));

    filters.accept(ActivityPredicate::rule(Predicate::compare(Predicate::Field::application, Predicate::Operator::equals, "mail")));
    clock.runUntilIdle();
    EXPECT_EQ(shownApps(), std::vector<std::string> { "Inbox" });
    EXPECT_EQ(shownEntries(), std::vector<std::string> {});

    projects.accept(std::nullopt);
    search.accept("inbox");
    clock.runUntilIdle();
    EXPECT_EQ(shownApps(), std::vector<std::string> { "Inbox" });

    filters.accept(std::nullopt);
    search.accept(std::nullopt);
    projects.accept(ActivityPredicate::projects({}, ActivityPredicate::IncludeUnassigned::Yes));
    clock.runUntilIdle();
    EXPECT_EQ(shownApps(), std::vector<std::string> { "main.swift" });
}

TEST_F(ActivityListViewModelTest, ATimeSpanNarrowsTheSecondTimelineAndReplaysToLateSubscribers)
{
    kit::rx::PublishRelay<std::optional<DateRangeHolder>> span;
    model->prepareTimeFilter(span.asObservable(), queue);
    clock.runUntilIdle();
    EXPECT_FALSE(apps.values().back().timeFilteredTimeline);

    span.accept(DateRangeHolder { kit::Date(50), kit::Date(150) });
    clock.runUntilIdle();
    auto const& holder = apps.values().back();
    ASSERT_TRUE(holder.filteredTimeline);
    EXPECT_EQ(holder.filteredTimeline->size(), 3u);
    EXPECT_EQ(shownApps(), (std::vector<std::string> { "Café menu", "Inbox" }));
    auto const& shown = holder.presentedTimeline()->activities();
    EXPECT_EQ(shown[0].activity.start, kit::Date(50));
    EXPECT_EQ(shown[1].activity.end, kit::Date(150));

    kit::testing::RxRecorder<FilteredTimelineHolder<AppActivityWithStrings>> late(model->filteredAppActivitiesByTime());
    ASSERT_EQ(late.values().size(), 1u);
    EXPECT_EQ(late.values()[0], holder);

    span.accept(std::nullopt);
    clock.runUntilIdle();
    EXPECT_EQ(shownApps().size(), 3u);
}

TEST_F(ActivityListViewModelTest, ANewerInputCancelsTheOlderFiltering)
{
    clock.runUntilIdle();
    auto before = apps.values().size();
    search.accept("cafe");
    search.accept("inbox");
    clock.runUntilIdle();
    EXPECT_EQ(apps.values().size(), before + 1);
    EXPECT_EQ(shownApps(), std::vector<std::string> { "Inbox" });
}

TEST_F(ActivityListViewModelTest, TheDerivedTotalIsTheShownTimeAndZeroWhileNothingIsShown)
{
    ActivityListDerivedValues derived(model, queue);
    kit::testing::RxRecorder<double> total(derived.totalDuration());
    EXPECT_EQ(total.values(), std::vector<double> { 0 });
    clock.runUntilIdle();
    // Entries 0–150 and the app activities 150–300 outside them.
    EXPECT_EQ(total.values().back(), 300);
    search.accept("nowhere");
    clock.runUntilIdle();
    EXPECT_EQ(total.values().back(), 0);
}

}

#include "frameworks/MoviraUI/TotalDurations.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "frameworks/MoviraUI/UnfilteredActivityListViewModel.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/rx/Create.h"
#include "kit/rx/PublishRelay.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraUI/ActivityListTestSupport.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using namespace activitylisttest;

namespace {

class TotalDurationsTest : public movirauitest::DatabaseTest {
protected:
    kit::rx::PublishRelay<DateRangeHolder> range;
    kit::rx::BehaviorRelay<std::optional<std::vector<Device>>> deviceFilter { std::nullopt };
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
};

TEST_F(TotalDurationsTest, EachSecondCountsOnceForTheEntryElseTheActivitysProjectElseAsUnassigned)
{
    auto writing = storeProject(*db, "Writing");
    auto meetings = storeProject(*db, "Meetings");
    auto desk = storeDevice(*db, "Desk");
    auto laptop = storeDevice(*db, "Laptop");
    using Item = ItemDurations::Item;
    struct Case {
        char const* name;
        std::vector<Recorded> activities;
        std::vector<Entry> entries;
        // Spans from now rather than from the case's own hour, with the first entry running.
        bool runningTimer = false;
        std::map<Item, double> expected;
        double total = 0;
        std::optional<double> unassigned {};
    };
    std::vector<Case> const cases = {
        { "nothing recorded", {}, {}, false, {}, 0, std::nullopt },
        { "an entry over app activities",
            { { .from = 0, .to = 100, .projectID = writing }, { .from = 100, .to = 200 } },
            { { .from = 50, .to = 150, .projectID = meetings } }, false,
            { { Item::project(meetings), 100 }, { Item::project(writing), 50 }, { Item::unassigned(), 50 } }, 200, 50 },
        { "activities outside entries with and without a project",
            { { .from = 0, .to = 60, .projectID = writing }, { .from = 60, .to = 90 } }, {}, false,
            { { Item::project(writing), 60 }, { Item::unassigned(), 30 } }, 90, 30 },
        { "two overlapping entries",
            { { .from = 0, .to = 300 } },
            { { .from = 0, .to = 100, .projectID = writing }, { .from = 50, .to = 200, .projectID = meetings } }, false,
            { { Item::project(writing), 100 }, { Item::project(meetings), 100 }, { Item::unassigned(), 100 } }, 300, 100 },
        { "an entry inside another and an entry without a project",
            {},
            { { .from = 0, .to = 100, .projectID = writing }, { .from = 20, .to = 40, .projectID = meetings },
                { .from = 100, .to = 130 } },
            false, { { Item::project(writing), 100 }, { Item::unassigned(), 30 } }, 130, 30 },
        { "app activities of two devices at once",
            { { .from = 0, .to = 100, .projectID = writing, .deviceID = desk },
                { .from = 50, .to = 150, .projectID = meetings, .deviceID = laptop } },
            {}, false, { { Item::project(writing), 100 }, { Item::project(meetings), 50 } }, 150, 0 },
        { "a running timer",
            { { .from = -600, .to = -100 } },
            { { .from = -300, .to = -300, .projectID = meetings } }, true,
            { { Item::project(meetings), 300 }, { Item::unassigned(), 300 } }, 600, 300 },
    };
    auto hour = kit::Date(std::floor(start.timeIntervalSince1970() / 3600) * 3600 - 100 * 3600);
    for (std::size_t index = 0; index < cases.size(); ++index) {
        auto const& c = cases[index];
        SCOPED_TRACE(c.name);
        auto origin = c.runningTimer ? kit::Date::now() : hour.addingTimeInterval(index * 3600.0);
        for (auto const& activity : c.activities)
            storeActivity(*db, origin, activity);
        std::optional<std::int64_t> timer;
        for (auto const& entry : c.entries) {
            auto stored = storeEntry(*db, origin, entry);
            if (c.runningTimer && !timer)
                timer = stored.id;
        }
        markRunning(timer);
        clock.runUntilIdle();

        auto model = UnfilteredActivityListViewModel::create(db, range.asObservable(), deviceFilter.asObservable(), queue, nullptr,
            { .ignoredAppActivityKeywords = kit::rx::just(std::vector<std::string> {}) });
        kit::testing::RxRecorder<ItemDurations> recorder(
            totalDurationsByElementObservable(model->normalAppActivities(), model->normalTaskActivities(), queue));
        range.accept({ origin.addingTimeInterval(-1000), origin.addingTimeInterval(1000) });
        clock.runUntilIdle();

        ASSERT_FALSE(recorder.values().empty());
        auto const& durations = recorder.values().back();
        EXPECT_EQ(durations.concreteTimes, c.expected);
        EXPECT_EQ(durations.totalTime, c.total);
        EXPECT_EQ(durations.unassignedTime, c.unassigned);
        markRunning(std::nullopt);
    }
}

TEST(TotalDurationsOfListsTest, ActivitiesWithoutFiniteTimesCountNoTime)
{
    using activitytreetest::apps;
    using activitytreetest::at;
    auto activities = apps({ { 1, 0, 30, activitytreetest::kSafari, "Docs", 10 }, { 2, 40, 50, activitytreetest::kXcode, "Build", 10 } });
    auto list = activities.activities();
    list[1].activity.end = kit::Date(std::nan(""));
    auto entry = activitytreetest::taskActivity(3, 60, 70, "Review", 20);
    entry.end = kit::Date(std::numeric_limits<double>::infinity());
    auto durations = totalDurationsByElement(list, { entry, activitytreetest::taskActivity(4, 80, 90, "Plan", 20) });
    ASSERT_TRUE(durations);
    EXPECT_EQ(durations->totalTime, 40 * 60);
    EXPECT_EQ(durations->duration(ItemDurations::Item::project(10)), 30 * 60);
}

TEST_F(TotalDurationsTest, ACancelledComputationGivesNothing)
{
    std::vector<AppActivityWithStrings> activities(10);
    kit::Operation operation([](kit::Operation const&) { });
    operation.cancel();
    EXPECT_FALSE(totalDurationsByElement(activities, {}, &operation));
    EXPECT_TRUE(totalDurationsByElement(activities, {}, nullptr));
}

TEST_F(TotalDurationsTest, NewListsCancelTheOlderComputation)
{
    kit::rx::PublishRelay<TimelineHolder<AppActivityWithStrings>> activities;
    kit::rx::BehaviorRelay<TimelineHolder<TaskActivity>> entries { TimelineHolder<TaskActivity>() };
    kit::testing::RxRecorder<ItemDurations> recorder(
        totalDurationsByElementObservable(activities.asObservable(), entries.asObservable(), queue));
    AppActivityWithStrings one;
    one.activity.start = kit::Date(100);
    one.activity.end = kit::Date(160);
    activities.accept(TimelineHolder<AppActivityWithStrings>(std::vector { one }));
    one.activity.end = kit::Date(400);
    activities.accept(TimelineHolder<AppActivityWithStrings>(std::vector { one }));
    clock.runUntilIdle();

    ASSERT_EQ(recorder.values().size(), 1u);
    EXPECT_EQ(recorder.values()[0].totalTime, 300);
}

}

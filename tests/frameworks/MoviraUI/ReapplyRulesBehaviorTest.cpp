#include "frameworks/MoviraUI/ReapplyRulesBehavior.h"

#include <gtest/gtest.h>

#include "kit/rx/BehaviorRelay.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraUI/ActivityListTestSupport.h"

using namespace activitylisttest;

namespace {

Predicate titleContains(std::string text)
{
    return Predicate::compare(Predicate::Field::windowTitle, Predicate::Operator::contains, std::move(text));
}

class ReapplyRulesBehaviorTest : public movirauitest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        invoices = storeProject(*db, "Invoices", titleContains("invoice"));
        travel = storeProject(*db, "Travel", titleContains("flight"));
        reading = storeProject(*db, "Reading", titleContains("article"));
        storeActivity(*db, start, { .from = 0, .to = 10, .windowTitle = "Invoice 12" });
        storeActivity(*db, start, { .from = 10, .to = 20, .windowTitle = "Flight to Oslo" });
        storeActivity(*db, start, { .from = 20, .to = 30, .windowTitle = "An article" });
        clock.runUntilIdle();
        behavior = ReapplyRulesBehavior::create(db, shown.asObservable(), { queue, {} });
        showStoredActivities();
    }

    void showStoredActivities()
    {
        auto stored = AppActivityWithStrings::fetchInRange(*db, start.addingTimeInterval(-100), start.addingTimeInterval(100));
        ASSERT_TRUE(stored.ok());
        shown.accept({ TimelineHolder<AppActivityWithStrings>(*stored), std::nullopt });
    }

    std::vector<std::optional<std::int64_t>> projectsOfActivities()
    {
        std::vector<std::optional<std::int64_t>> result;
        for (auto const& activity : activities())
            result.push_back(activity.projectID);
        return result;
    }

    std::int64_t invoices = 0;
    std::int64_t travel = 0;
    std::int64_t reading = 0;
    kit::rx::BehaviorRelay<FilteredTimelineHolder<AppActivityWithStrings>> shown { {} };
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    std::shared_ptr<ReapplyRulesBehavior> behavior;
};

TEST_F(ReapplyRulesBehaviorTest, NoProjectsReappliesEveryRuleOffTheMainThreadInOneRun)
{
    kit::testing::RxRecorder<std::optional<RuleSet::ReapplyResult>> finished(behavior->reapplicationFinished());
    behavior->trigger().accept(std::nullopt);
    EXPECT_TRUE(behavior->isRunning());
    EXPECT_EQ(projectsOfActivities(), (std::vector<std::optional<std::int64_t>> { std::nullopt, std::nullopt, std::nullopt }));
    clock.runUntilIdle();

    EXPECT_EQ(projectsOfActivities(), (std::vector<std::optional<std::int64_t>> { invoices, travel, reading }));
    ASSERT_EQ(finished.values().size(), 1u);
    ASSERT_TRUE(finished.values()[0]);
    EXPECT_EQ(finished.values()[0]->changed, 3u);
    EXPECT_FALSE(behavior->isRunning());
}

TEST_F(ReapplyRulesBehaviorTest, TriggersDuringARunQueueOneMoreRunForAllOfThem)
{
    kit::testing::RxRecorder<std::optional<RuleSet::ReapplyResult>> finished(behavior->reapplicationFinished());
    behavior->trigger().accept(std::set<std::int64_t> { invoices });
    behavior->trigger().accept(std::set<std::int64_t> { travel });
    behavior->trigger().accept(std::set<std::int64_t> { reading });
    clock.runUntilIdle();

    ASSERT_EQ(finished.values().size(), 2u);
    EXPECT_EQ(finished.values()[0]->changed, 1u);
    EXPECT_EQ(finished.values()[1]->changed, 2u);
    EXPECT_EQ(projectsOfActivities(), (std::vector<std::optional<std::int64_t>> { invoices, travel, reading }));

    // A new trigger after the runs starts a run of its own.
    behavior->trigger().accept(std::nullopt);
    clock.runUntilIdle();
    EXPECT_EQ(finished.values().size(), 3u);
}

TEST_F(ReapplyRulesBehaviorTest, OnlyTheSpanOfTheShownActivitiesIsTouched)
{
    storeActivity(*db, start, { .from = 5000, .to = 5010, .windowTitle = "Invoice 13" });
    shown.accept({});
    behavior->trigger().accept(std::nullopt);
    clock.runUntilIdle();
    EXPECT_EQ(projectsOfActivities(), (std::vector<std::optional<std::int64_t>>(4, std::nullopt)));

    showStoredActivities();
    behavior->trigger().accept(std::nullopt);
    clock.runUntilIdle();
    EXPECT_EQ(projectsOfActivities(), (std::vector<std::optional<std::int64_t>> { invoices, travel, reading, std::nullopt }));
}

}

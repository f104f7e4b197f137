#include "frameworks/MoviraUI/UnfilteredActivityListViewModel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "kit/rx/PublishRelay.h"
#include "kit/rx/Rx.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraUI/ActivityListTestSupport.h"

using namespace activitylisttest;

namespace {

constexpr double kDay = 24 * 60 * 60;

class UnfilteredActivityListViewModelTest : public movirauitest::DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Whole days from the start of the test's day, so that ranges are easy to name.
        origin = kit::Date(std::floor(start.timeIntervalSince1970() / kDay) * kDay);
    }

    std::shared_ptr<UnfilteredActivityListViewModel> makeModel(UnfilteredActivityListDependencies dependencies = {})
    {
        if (!dependencies.ignoredAppActivityKeywords)
            dependencies.ignoredAppActivityKeywords = keywords.asObservable();
        return UnfilteredActivityListViewModel::create(db, range.asObservable(), deviceFilter.asObservable(), queue,
            prefetchQueue, std::move(dependencies));
    }

    DateRangeHolder day(int index) const
    {
        return { origin.addingTimeInterval(index * kDay), origin.addingTimeInterval((index + 1) * kDay) };
    }

    kit::Date origin;
    kit::rx::PublishRelay<DateRangeHolder> range;
    kit::rx::BehaviorRelay<std::optional<std::vector<Device>>> deviceFilter { std::nullopt };
    kit::rx::BehaviorRelay<std::vector<std::string>> keywords { {} };
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    std::shared_ptr<kit::OperationQueue> prefetchQueue
        = kit::OperationQueue::make("Data prefetching queue", kit::QualityOfService::UserInitiated);
};

TEST_F(UnfilteredActivityListViewModelTest, ARangeChangeWhileTheOldQueryRunsDeliversOnlyTheNewRangeOnTheMainThread)
{
    storeActivity(*db, origin, { .from = 100, .to = 200, .windowTitle = "Monday" });
    storeActivity(*db, origin, { .from = kDay + 100, .to = kDay + 200, .windowTitle = "Tuesday" });
    clock.runUntilIdle();
    auto model = makeModel();
    std::vector<std::vector<std::string>> delivered;
    bool onMainThread = true;
    auto const mainThread = std::this_thread::get_id();
    kit::DisposeBag bag;
    model->normalAppActivities()
        .subscribe([&](TimelineHolder<AppActivityWithStrings> const& holder) {
            onMainThread = onMainThread && std::this_thread::get_id() == mainThread;
            delivered.push_back(titles(holder));
        })
        .disposedBy(bag);

    range.accept(day(0));
    // The new range is chosen after the old range's read has run and before its result has
    // reached the main thread: the queue starts its operations in order, so this one runs right
    // after that read and before the read's result is handed over.
    queue->addOperation([&] { range.accept(day(1)); });
    clock.runUntilIdle();

    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0], std::vector<std::string> { "Tuesday" });
    EXPECT_TRUE(onMainThread);
    EXPECT_EQ(model->loadedRange(), day(1));
}

TEST_F(UnfilteredActivityListViewModelTest, ARangeChosenBeforeTheOldReadStartedCancelsIt)
{
    storeActivity(*db, origin, { .windowTitle = "Monday" });
    clock.runUntilIdle();
    auto model = makeModel();
    kit::testing::RxRecorder<TimelineHolder<AppActivityWithStrings>> recorder(model->prefilteredAppActivities());
    range.accept({ origin.addingTimeInterval(-30 * kDay), origin.addingTimeInterval(kDay) });
    range.accept(day(3));
    clock.runUntilIdle();

    ASSERT_EQ(recorder.values().size(), 1u);
    EXPECT_TRUE(recorder.values()[0].empty());
}

TEST_F(UnfilteredActivityListViewModelTest, AReadStopsBetweenBatchesOnceCancelled)
{
    storeActivity(*db, origin, { .windowTitle = "Monday" });
    kit::Operation cancelled([](kit::Operation const&) { });
    cancelled.cancel();
    EXPECT_FALSE(UnfilteredActivityListViewModel::readRange(*db, day(0), cancelled));

    kit::Operation running([](kit::Operation const&) { });
    auto contents = UnfilteredActivityListViewModel::readRange(*db, { origin.addingTimeInterval(-3 * kDay), day(2).end }, running);
    ASSERT_TRUE(contents);
    EXPECT_EQ(titles(contents->appActivities), std::vector<std::string> { "Monday" });
}

TEST_F(UnfilteredActivityListViewModelTest, AnActivityAcrossBatchesIsReadOnceAndInOrder)
{
    storeActivity(*db, origin, { .from = kDay - 60, .to = kDay + 60, .windowTitle = "Across midnight" });
    storeActivity(*db, origin, { .from = kDay + 10, .to = kDay + 20, .windowTitle = "After midnight" });
    storeActivity(*db, origin, { .from = 10, .to = 20, .windowTitle = "Morning" });
    kit::Operation operation([](kit::Operation const&) { });
    auto contents = UnfilteredActivityListViewModel::readRange(*db, { origin, day(2).end }, operation);
    ASSERT_TRUE(contents);
    EXPECT_EQ(titles(contents->appActivities), (std::vector<std::string> { "Morning", "Across midnight", "After midnight" }));
}

TEST_F(UnfilteredActivityListViewModelTest, ARowWrittenIntoTheShownRangeAppearsAfterTheChangeSignal)
{
    storeActivity(*db, origin, { .from = 10, .to = 20, .windowTitle = "First" });
    clock.runUntilIdle();
    db->startObservingChangesByOtherPrograms(1.0);
    auto model = makeModel();
    kit::testing::RxRecorder<TimelineHolder<AppActivityWithStrings>> recorder(model->normalAppActivities());
    range.accept(day(0));
    clock.runUntilIdle();
    ASSERT_EQ(recorder.values().size(), 1u);

    // Written by another program: only the change signal tells of it.
    executeElsewhere("INSERT INTO app_activities (start_date, end_date, application_id, window_title)"
                     " SELECT start_date + 100, end_date + 100, application_id, 'Second' FROM app_activities;");
    clock.runUntilIdle();
    EXPECT_EQ(recorder.values().size(), 1u);
    clock.advance(1.0);

    ASSERT_FALSE(recorder.values().empty());
    EXPECT_EQ(titles(recorder.values().back()), (std::vector<std::string> { "First", "Second" }));
}

TEST_F(UnfilteredActivityListViewModelTest, TheNeighbouringRangesAreReadAhead)
{
    storeActivity(*db, origin, { .from = kDay + 5, .to = kDay + 50, .windowTitle = "Tomorrow" });
    storeActivity(*db, origin, { .from = -kDay + 5, .to = -kDay + 50, .windowTitle = "Yesterday" });
    auto model = makeModel();
    kit::testing::RxRecorder<TimelineHolder<AppActivityWithStrings>> recorder(model->normalAppActivities());
    range.accept(day(0));
    clock.runUntilIdle();
    EXPECT_EQ(queue->operationCount(), 0u);

    // Both neighbours come at once, without a read on the processing queue.
    range.accept(day(1));
    EXPECT_EQ(titles(recorder.values().back()), std::vector<std::string> { "Tomorrow" });
    range.accept(day(-1));
    EXPECT_EQ(titles(recorder.values().back()), std::vector<std::string> { "Yesterday" });
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST_F(UnfilteredActivityListViewModelTest, ReadAheadRangesAreForgottenWhenTheDatabaseChanges)
{
    auto model = makeModel();
    kit::testing::RxRecorder<TimelineHolder<AppActivityWithStrings>> recorder(model->normalAppActivities());
    range.accept(day(0));
    clock.runUntilIdle();
    storeActivity(*db, origin, { .from = kDay + 5, .to = kDay + 50, .windowTitle = "Tomorrow" });
    clock.runUntilIdle();

    range.accept(day(1));
    clock.runUntilIdle();
    EXPECT_EQ(titles(recorder.values().back()), std::vector<std::string> { "Tomorrow" });
}

TEST_F(UnfilteredActivityListViewModelTest, TheDeviceFilterAndIgnoredKeywordsNarrowOnlyTheNormalActivities)
{
    auto desk = storeDevice(*db, "Desk");
    auto laptop = storeDevice(*db, "Laptop");
    storeActivity(*db, origin, { .from = 0, .to = 10, .windowTitle = "Desk work", .deviceID = desk });
    storeActivity(*db, origin, { .from = 10, .to = 20, .windowTitle = "Laptop work", .deviceID = laptop });
    storeActivity(*db, origin, { .from = 20, .to = 30, .windowTitle = "Private BANKING", .deviceID = desk });
    storeActivity(*db, origin, { .from = 30, .to = 40, .windowTitle = "Online-banking/Übersicht", .deviceID = desk });
    storeActivity(*db, origin, { .from = 40, .to = 50, .windowTitle = "Bankingfolder", .deviceID = desk });
    auto model = makeModel();
    kit::testing::RxRecorder<TimelineHolder<AppActivityWithStrings>> prefiltered(model->prefilteredAppActivities());
    kit::testing::RxRecorder<TimelineHolder<AppActivityWithStrings>> normal(model->normalAppActivities());
    range.accept(day(0));
    clock.runUntilIdle();
    EXPECT_EQ(titles(normal.values().back()).size(), 5u);

    deviceFilter.accept(std::vector<Device> { Device { desk, "Desk-uuid", "Desk" } });
    EXPECT_EQ(titles(normal.values().back()),
        (std::vector<std::string> { "Desk work", "Private BANKING", "Online-banking/Übersicht", "Bankingfolder" }));
    // A hidden keyword is a word of the title, whatever its case; a longer word holding it stays.
    keywords.accept({ "Banking" });
    EXPECT_EQ(titles(normal.values().back()), (std::vector<std::string> { "Desk work", "Bankingfolder" }));
    EXPECT_EQ(titles(prefiltered.values().back()).size(), 5u);
    deviceFilter.accept(std::vector<Device> {});
    EXPECT_TRUE(normal.values().back().empty());
}

TEST_F(UnfilteredActivityListViewModelTest, TheRunningTimerCountsUpToNow)
{
    auto timer = storeEntry(*db, origin, { .from = -600, .to = -600, .title = "Timer" });
    storeEntry(*db, origin, { .from = 100, .to = 200, .title = "Done" });
    markRunning(timer.id);
    auto model = makeModel();
    kit::testing::RxRecorder<TimelineHolder<TaskActivity>> recorder(model->normalTaskActivities());
    range.accept({ origin, kit::Date::now().addingTimeInterval(kDay) });
    clock.runUntilIdle();
    ASSERT_FALSE(recorder.values().empty());
    auto const& first = recorder.values().back();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(first.activities()[0].title, "Timer");
    EXPECT_EQ(first.activities()[0].end, kit::Date::now());

    clock.advance(UnfilteredActivityListViewModel::kRunningTimerRefreshInterval);
    EXPECT_EQ(recorder.values().back().activities()[0].end, kit::Date::now());
    EXPECT_EQ(recorder.values().back().activities()[0].duration(), kit::Date::now().timeIntervalSince(origin) + 600);

    // Stopped: the entry has its own end again and nothing counts on.
    markRunning(std::nullopt);
    auto count = recorder.values().size();
    clock.advance(UnfilteredActivityListViewModel::kRunningTimerRefreshInterval);
    EXPECT_EQ(recorder.values().size(), count + 1);
    EXPECT_EQ(titles(recorder.values().back()), std::vector<std::string> { "Done" });
    clock.advance(10 * UnfilteredActivityListViewModel::kRunningTimerRefreshInterval);
    EXPECT_EQ(recorder.values().size(), count + 1);
}

TEST_F(UnfilteredActivityListViewModelTest, AChangeWhileARangesResultIsOnTheWayLetsItArriveAndReadsOnceMore)
{
    storeActivity(*db, origin, { .from = 10, .to = 20, .windowTitle = "First" });
    clock.runUntilIdle();
    auto model = makeModel();
    kit::testing::RxRecorder<TimelineHolder<AppActivityWithStrings>> recorder(model->normalAppActivities());
    // A row written just before the range's read, announced while that read's result is on its way.
    queue->addOperation([&] { storeActivity(*db, origin, { .from = 30, .to = 40, .windowTitle = "Second" }); });
    range.accept(day(0));
    clock.runUntilIdle();

    ASSERT_EQ(recorder.values().size(), 2u);
    EXPECT_EQ(titles(recorder.values()[0]), (std::vector<std::string> { "First", "Second" }));
    EXPECT_EQ(titles(recorder.values()[1]), (std::vector<std::string> { "First", "Second" }));
}

TEST_F(UnfilteredActivityListViewModelTest, TheNotificationsOfOneChangeLeadToOneRead)
{
    auto model = makeModel();
    kit::testing::RxRecorder<TimelineHolder<AppActivityWithStrings>> recorder(model->normalAppActivities());
    range.accept(day(0));
    clock.runUntilIdle();
    // A new application and its activity: two entities changed, two notifications.
    storeActivity(*db, origin, { .application = "Notes", .from = 30, .to = 40, .windowTitle = "Second" });
    clock.runUntilIdle();

    ASSERT_EQ(recorder.values().size(), 2u);
    EXPECT_EQ(titles(recorder.values()[1]), std::vector<std::string> { "Second" });
}

}

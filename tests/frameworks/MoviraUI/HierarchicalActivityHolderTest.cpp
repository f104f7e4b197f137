#include "frameworks/MoviraUI/HierarchicalActivityHolder.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/ActivityHolderOutlineDataSource.h"
#include "frameworks/MoviraUI/BackgroundRebuilder.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "frameworks/MoviraUI/ReportSettings.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/OutlineDataSourceChecker.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using namespace activitytreetest;

namespace {

class HierarchicalActivityHolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        holder->prepare(projectsRelay.asObservable(), dateRange.asObservable(), appActivities.asObservable(), taskActivities.asObservable(),
            selected.asObservable(), mode.asObservable(), threshold.asObservable(), sort.asObservable(), active.asObservable(), queue);
        holder->treeUpdated().subscribe([this](rx::Unit) {
            ++signals;
            signalsOnMainThread = signalsOnMainThread && kit::isMainThread();
        }).disposedBy(bag);
    }

    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    rx::BehaviorRelay<std::shared_ptr<CombinedProjectsHolder const>> projectsRelay { projects({ project(10, "Client") }) };
    rx::BehaviorRelay<DateRangeHolder> dateRange { DateRangeHolder { at(0), at(24 * 60) } };
    rx::BehaviorRelay<AppActivityList> appActivities { apps({ { 1, 0, 30, kSafari, "Docs", 10 }, { 2, 30, 40, kXcode, "Build" } }) };
    rx::BehaviorRelay<TaskActivityList> taskActivities { tasks({ taskActivity(7, 60, 90, "Review", 10) }) };
    rx::BehaviorRelay<HierarchicalActivityHolder::Elements> selected { {} };
    rx::BehaviorRelay<std::shared_ptr<GroupingMode const>> mode { std::make_shared<DetailsGrouping>(true) };
    rx::BehaviorRelay<double> threshold { 0 };
    rx::BehaviorRelay<kit::SortDescriptor> sort { durationPrototype() };
    rx::BehaviorRelay<bool> active { false };
    std::shared_ptr<HierarchicalActivityHolder> holder = HierarchicalActivityHolder::make();
    int signals = 0;
    bool signalsOnMainThread = true;
    rx::DisposeBag bag;
};

TEST_F(HierarchicalActivityHolderTest, RebuildsOnlyWhileActiveAndSignalsOnTheMainThreadAfterEachRebuild)
{
    clock.runUntilIdle();
    EXPECT_EQ(holder->startedRebuilds(), 0u);
    EXPECT_EQ(holder->root(), nullptr);

    active.accept(true);
    clock.runUntilIdle();
    EXPECT_EQ(signals, 1);
    EXPECT_TRUE(signalsOnMainThread);
    EXPECT_EQ(describe(*holder),
        "Client 60\n"
        "  Review 30\n"
        "    Review 30\n"
        "  Safari 30\n"
        "    Docs 30\n"
        "No Project 10\n"
        "  Xcode 10\n"
        "    Build 10\n");

    // Changes while inactive are caught up with one rebuild when the list is shown again.
    active.accept(false);
    appActivities.accept(apps({ { 1, 0, 30, kSafari, "Docs", 10 } }));
    threshold.accept(60 * 60);
    clock.runUntilIdle();
    EXPECT_EQ(signals, 1);
    active.accept(true);
    clock.runUntilIdle();
    EXPECT_EQ(signals, 2);
    EXPECT_EQ(holder->startedRebuilds(), 2u);
    EXPECT_EQ(describe(*holder), "Client 60\n");
}

TEST_F(HierarchicalActivityHolderTest, TheGroupingModeChoosesTheKindsOfRecordShown)
{
    ReportSettings report;
    report.appActivitiesIncluded = false;
    mode.accept(std::make_shared<ReportSettings>(report));
    active.accept(true);
    clock.runUntilIdle();
    EXPECT_EQ(describe(*holder),
        "Client 30\n"
        "  Review 30\n"
        "    Review 30\n");
}

TEST_F(HierarchicalActivityHolderTest, InputsChangedTogetherMakeOneRebuildAndTheSnapshotCarriesThem)
{
    active.accept(true);
    clock.runUntilIdle();
    kit::testing::RxRecorder<std::optional<TreeSnapshot>> snapshots(holder->treeSnapshots());
    snapshots.takeValues();

    DateRangeHolder tomorrow { at(24 * 60), at(48 * 60) };
    dateRange.accept(tomorrow);
    appActivities.accept(apps({ { 3, 24 * 60, 24 * 60 + 5, kXcode, "Next day" } }));
    taskActivities.accept(tasks({}));
    clock.runUntilIdle();

    EXPECT_EQ(holder->startedRebuilds(), 2u);
    auto values = snapshots.takeValues();
    ASSERT_EQ(values.size(), 1u);
    ASSERT_TRUE(values[0]);
    EXPECT_EQ(values[0]->dateRange, tomorrow);
    EXPECT_EQ(values[0]->root, holder->root());
    EXPECT_EQ(values[0]->groupingMode->identifier(), "MoviraUI.DetailsGrouping");
}

TEST_F(HierarchicalActivityHolderTest, TheOutlineDataSourceOverTheHolderIsSound)
{
    active.accept(true);
    clock.runUntilIdle();
    auto dataSource = std::make_shared<ActivityHolderOutlineDataSource>(holder);
    kit::testing::OutlineDataSourceChecker checker(dataSource);
    EXPECT_EQ(checker.check(), std::vector<std::string> {});
    EXPECT_EQ(checker.outlineView()->numberOfRows(), 8);
}

TEST_F(HierarchicalActivityHolderTest, ASmallTreeOfSelectedProjectsAsksToExpandEverything)
{
    active.accept(true);
    clock.runUntilIdle();
    EXPECT_FALSE(holder->expandAll().value());

    auto client = std::make_shared<ProjectGroupingListElement>(*projectsRelay.value()->find(10));
    selected.accept({ client });
    clock.runUntilIdle();
    EXPECT_TRUE(holder->expandAll().value());
}

TEST_F(HierarchicalActivityHolderTest, AProjectRenamedRebuildsWithTheNewTitle)
{
    active.accept(true);
    clock.runUntilIdle();
    projectsRelay.accept(projects({ project(10, "Renamed") }));
    clock.runUntilIdle();
    EXPECT_EQ(holder->root()->children()[0]->presentation().title, "Renamed");
}

// A newer input while a rebuild runs: the running one is cancelled and its result, though on
// its way, never arrives; only the newest is delivered.
TEST(BackgroundRebuilderTest, OnlyTheNewestRebuildIsDelivered)
{
    kit::testing::ManualClock clock;
    std::vector<int> delivered;
    std::vector<bool> cancelledWhenDone;
    int next = 0;
    std::shared_ptr<BackgroundRebuilder> rebuilder;
    rebuilder = BackgroundRebuilder::make([&]() -> std::optional<BackgroundRebuilder::Work> {
        int number = ++next;
        return [&, number](kit::Operation const&) -> std::function<void()> {
            if (number == 2)
                rebuilder->setNeedsRebuild(); // the range changes while this query runs
            return [&, number] { delivered.push_back(number); };
        };
    });
    rebuilder->setQueue(kit::OperationQueue::make("test"));
    rebuilder->setActive(true);
    rebuilder->setNeedsRebuild();
    clock.runUntilIdle();
    rebuilder->setNeedsRebuild();
    clock.runUntilIdle();
    EXPECT_EQ(delivered, (std::vector<int> { 1, 3 }));
    EXPECT_EQ(rebuilder->startedRebuilds(), 3u);
}

}

#include "kit/foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <vector>

#include "kit/testing/ManualClock.h"

using kit::OperationQueue;
using kit::QualityOfService;

TEST(OperationQueue, QualityOfServiceHasThePlatformsRawValues)
{
    EXPECT_EQ(static_cast<int>(QualityOfService::UserInitiated), 25);
    EXPECT_EQ(static_cast<int>(QualityOfService::Utility), 17);
    auto queue = OperationQueue::make("Data processing queue", QualityOfService::UserInitiated);
    EXPECT_EQ(queue->name(), "Data processing queue");
    EXPECT_EQ(queue->qualityOfService(), QualityOfService::UserInitiated);
}

TEST(OperationQueue, CancelledOperationsDoNotRunAndRunningOnesSeeTheFlag)
{
    kit::testing::ManualClock clock;
    auto queue = OperationQueue::make("q", QualityOfService::Utility, 1);
    std::vector<int> ran;
    bool sawCancel = false;
    queue->addOperation([&](kit::Operation const& op) {
        ran.push_back(1);
        queue->cancelAllOperations();
        sawCancel = op.isCancelled();
    });
    queue->addOperation([&] { ran.push_back(2); });
    queue->addOperation([&] { ran.push_back(3); });
    EXPECT_EQ(queue->operationCount(), 3u);
    clock.runUntilIdle();
    EXPECT_EQ(ran, std::vector<int> { 1 });
    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST(OperationQueue, SerialQueueRunsInOrderAndReportsUnfinishedChanges)
{
    kit::testing::ManualClock clock;
    auto queue = OperationQueue::make("q", QualityOfService::UserInitiated, 1);
    std::vector<bool> changes;
    kit::DisposeBag bag;
    queue->observeHasUnfinishedOperations([&](bool busy) { changes.push_back(busy); }).disposedBy(bag);
    std::vector<int> ran;
    for (int i = 0; i < 4; ++i)
        queue->addOperation([&, i] { ran.push_back(i); });
    EXPECT_TRUE(queue->hasUnfinishedOperations());
    clock.runUntilIdle();
    EXPECT_EQ(ran, (std::vector<int> { 0, 1, 2, 3 }));
    EXPECT_EQ(changes, (std::vector<bool> { true, false }));
}

TEST(OperationQueue, RespectsTheConcurrencyLimitOnRealThreads)
{
    auto queue = OperationQueue::make("q", QualityOfService::Utility, 2);
    std::atomic<int> running = 0, peak = 0, done = 0;
    std::promise<void> allDone;
    for (int i = 0; i < 8; ++i) {
        queue->addOperation([&] {
            int now = ++running;
            int seen = peak;
            while (now > seen && !peak.compare_exchange_weak(seen, now)) { }
            std::this_thread::yield();
            --running;
            if (++done == 8)
                allDone.set_value();
        });
    }
    ASSERT_EQ(allDone.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_LE(peak.load(), 2);
    EXPECT_EQ(done.load(), 8);
}

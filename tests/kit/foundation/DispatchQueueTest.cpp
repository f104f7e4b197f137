#include "kit/foundation/DispatchQueue.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>
#include <vector>

#include "kit/testing/ManualClock.h"

TEST(DispatchQueue, SerialQueueRunsBlocksInOrderOffTheMainThread)
{
    auto queue = kit::DispatchQueue::makeSerial("test.serial", kit::QualityOfService::Utility);
    std::vector<int> order;
    bool onMain = true;
    for (int i = 0; i < 100; ++i)
        queue->async([&, i] {
            order.push_back(i);
            onMain = onMain && kit::isMainThread();
        });
    queue->sync([] { });
    ASSERT_EQ(order.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(order[i], i);
    EXPECT_FALSE(onMain);
}

TEST(DispatchQueue, InlineModeHandsBlocksToTheMainLoop)
{
    kit::testing::ManualClock clock;
    std::vector<std::string> ran;
    kit::GlobalQueue::get(kit::QualityOfService::UserInitiated).async([&] { ran.push_back("global"); });
    kit::GlobalQueue::get().asyncAfter(5, [&] { ran.push_back("later"); });
    EXPECT_TRUE(ran.empty());
    clock.runUntilIdle();
    EXPECT_EQ(ran, std::vector<std::string> { "global" });
    clock.advance(5);
    EXPECT_EQ(ran, (std::vector<std::string> { "global", "later" }));
}

TEST(DispatchQueue, MainQueueSyncFromAWorkerWaitsForTheMainLoop)
{
    kit::RunLoop::main().removeAllWorkForTesting();
    kit::RunLoop::main().bindToCurrentThread();
    bool ran = false;
    std::thread worker([&] {
        kit::MainQueue::sync([&] { ran = kit::isMainThread(); });
        kit::MainQueue::async([] { kit::RunLoop::main().stop(); });
    });
    kit::RunLoop::main().run();
    worker.join();
    EXPECT_TRUE(ran);
}

TEST(DispatchQueue, SerialQueueMayBeReleasedByItsOwnLastBlock)
{
    auto queue = kit::DispatchQueue::makeSerial("test.self-release");
    std::promise<void> done;
    auto finished = done.get_future();
    auto* raw = queue.get();
    raw->async([q = std::move(queue), &done]() mutable {
        q.reset();
        done.set_value();
    });
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

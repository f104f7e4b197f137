#include "kit/foundation/OnceValue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

TEST(OnceValueTest, ComputesOnFirstUseOnlyAndKeepsTheValue)
{
    kit::OnceValue<std::string> value;
    int computations = 0;
    auto compute = [&] {
        ++computations;
        return "read " + std::to_string(computations);
    };
    EXPECT_FALSE(value.hasValue());
    EXPECT_EQ(computations, 0);
    EXPECT_EQ(value.get(compute), "read 1");
    EXPECT_EQ(value.get(compute), "read 1");
    EXPECT_TRUE(value.hasValue());
    EXPECT_EQ(computations, 1);
}

TEST(OnceValueTest, ResetForgetsEveryValueSoTheNextUseComputesAgain)
{
    kit::OnceValue<int> first;
    kit::OnceValue<int> second;
    int setting = 1;
    EXPECT_EQ(first.get([&] { return setting; }), 1);
    EXPECT_EQ(second.get([&] { return setting * 10; }), 10);
    setting = 2;
    EXPECT_EQ(first.get([&] { return setting; }), 1);

    kit::resetOnceValuesForTesting();
    EXPECT_FALSE(first.hasValue());
    EXPECT_FALSE(second.hasValue());
    EXPECT_EQ(first.get([&] { return setting; }), 2);
    EXPECT_EQ(second.get([&] { return setting * 10; }), 20);
}

TEST(OnceValueTest, AValueThatIsGoneIsNoLongerReset)
{
    {
        kit::OnceValue<std::vector<int>> shortLived;
        EXPECT_EQ(shortLived.get([] { return std::vector<int> { 1, 2 }; }).size(), 2u);
    }
    // Would touch the destroyed value if it were still registered (the sanitizers see it).
    kit::resetOnceValuesForTesting();
    kit::OnceValue<int> later;
    EXPECT_EQ(later.get([] { return 7; }), 7);
}

TEST(OnceValueTest, ThreadsRacingToTheFirstUseComputeOnce)
{
    kit::OnceValue<int> value;
    std::atomic<int> computations { 0 };
    std::atomic<bool> go { false };
    std::vector<std::thread> threads;
    std::vector<int> seen(8, 0);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        threads.emplace_back([&, i] {
            while (!go.load()) { }
            seen[i] = value.get([&] { return 40 + ++computations; });
        });
    }
    go = true;
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(computations.load(), 1);
    for (int result : seen)
        EXPECT_EQ(result, 41);
}

}

#include "kit/ui/Selector.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(SelectorTest, EqualNamesAreOneInternedSelector)
{
    std::string built = std::string("startTask") + ":";
    kit::Selector a("startTask:");
    kit::Selector b(built);
    EXPECT_EQ(a, b);
    EXPECT_EQ(&a.name(), &b.name());
    EXPECT_NE(a, kit::Selector("stopTask:"));
    EXPECT_TRUE(kit::Selector().isNull());
    EXPECT_TRUE(kit::Selector("").isNull());
    EXPECT_EQ(kit::Selector().name(), "");
    EXPECT_LT(kit::Selector("a:"), kit::Selector("b:"));
}

TEST(SelectorTest, InterningIsSafeFromSeveralThreads)
{
    std::vector<kit::Selector> seen(8);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = kit::Selector("validateMenuItem:"); });
    for (auto& t : threads)
        t.join();
    for (auto const& s : seen)
        EXPECT_EQ(s, kit::Selector("validateMenuItem:"));
}

}

#include "kit/rx/CompositeDisposable.h"

#include <gtest/gtest.h>

#include <vector>

namespace rx = kit::rx;

TEST(CompositeDisposable, EndsItsMembersOnceAndLateMembersAtOnce)
{
    std::vector<int> ended;
    rx::CompositeDisposable group;
    group.add(rx::Disposable([&] { ended.push_back(1); }));
    auto key = group.add(rx::Disposable([&] { ended.push_back(2); }));
    group.add(rx::Disposable([&] { ended.push_back(3); }));
    group.remove(key);
    EXPECT_EQ(ended, std::vector<int> { 2 });
    EXPECT_EQ(group.count(), 2u);

    rx::Disposable whole = group;
    whole.dispose();
    group.dispose();
    EXPECT_EQ(ended, (std::vector<int> { 2, 1, 3 }));
    EXPECT_TRUE(whole.isDisposed());

    EXPECT_EQ(group.add(rx::Disposable([&] { ended.push_back(4); })), 0u);
    EXPECT_EQ(ended.back(), 4);
}

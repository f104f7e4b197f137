#include "frameworks/MoviraDatabase/ObserveNotifications.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/SortedArray.h"
#include "kit/foundation/NotificationCenter.h"

namespace {

TEST(ObserveNotificationsTest, EmitsOnSubscribingAndForEachPostOfTheNamesUntilDisposed)
{
    int emitted = 0;
    auto subscription = observeNotifications({ "A", "B" }).subscribe([&](kit::rx::Unit) { ++emitted; });
    EXPECT_EQ(emitted, 1);
    kit::NotificationCenter::defaultCenter().post("A");
    kit::NotificationCenter::defaultCenter().post("C");
    kit::NotificationCenter::defaultCenter().post("B");
    EXPECT_EQ(emitted, 3);
    subscription.dispose();
    kit::NotificationCenter::defaultCenter().post("A");
    EXPECT_EQ(emitted, 3);
}

TEST(SortedArrayTest, InsertsAfterEqualElementsAndFindsBounds)
{
    struct Entry {
        int start;
        char name;
    };
    auto byStart = [](Entry const& a, Entry const& b) { return a.start < b.start; };
    auto array = SortedArray<Entry, decltype(byStart)>::sorting({ { 5, 'a' }, { 1, 'b' }, { 5, 'c' } }, byStart);
    EXPECT_EQ(array.insert({ 5, 'd' }), 3u);
    EXPECT_EQ(array.insert({ 0, 'e' }), 0u);
    std::string names;
    for (auto const& entry : array)
        names += entry.name;
    EXPECT_EQ(names, "ebacd");
    EXPECT_EQ(array.lowerBound(Entry { 5, '?' }), 2u);
}

}

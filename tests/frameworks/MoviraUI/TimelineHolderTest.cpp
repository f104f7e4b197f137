#include "frameworks/MoviraUI/TimelineHolder.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/FilteredTimelineHolder.h"

namespace {

TaskActivity entry(std::int64_t id, double from, double to)
{
    TaskActivity value;
    value.id = id;
    value.start = kit::Date(from);
    value.end = kit::Date(to);
    return value;
}

std::vector<std::int64_t> ids(std::vector<TaskActivity> const& entries)
{
    std::vector<std::int64_t> result;
    for (auto const& value : entries)
        result.push_back(value.id);
    return result;
}

TEST(TimelineHolderTest, OrdersByStartKeepingTheOrderOfEqualStarts)
{
    TimelineHolder<TaskActivity> holder(std::vector { entry(1, 50, 60), entry(2, 10, 20), entry(3, 50, 55), entry(4, 10, 90) });
    EXPECT_EQ(ids(holder.activities()), (std::vector<std::int64_t> { 2, 4, 1, 3 }));
    EXPECT_EQ(holder.sortedActivities().lowerBound(kit::Date(50)), 2u);
}

TEST(TimelineHolderTest, GivesTheActivitiesOverlappingARangeAsTheDatabaseCountsThem)
{
    TimelineHolder<TaskActivity> holder(
        std::vector { entry(1, 0, 100), entry(2, 100, 200), entry(3, 150, 150), entry(4, 200, 200), entry(5, 250, 300) });
    EXPECT_EQ(ids(holder.activitiesOverlapping({ kit::Date(100), kit::Date(200) })), (std::vector<std::int64_t> { 2, 3 }));
    EXPECT_EQ(ids(holder.activitiesOverlapping({ kit::Date(50), kit::Date(101) })), (std::vector<std::int64_t> { 1, 2 }));
    EXPECT_TRUE(holder.activitiesOverlapping({ kit::Date(210), kit::Date(240) }).empty());
}

TEST(TimelineHolderTest, ThePresentedTimelineIsTheNarrowedOneElseTheFilteredOne)
{
    FilteredTimelineHolder<TaskActivity> holder;
    EXPECT_FALSE(holder.presentedTimeline());
    EXPECT_TRUE(holder.presentedActivities().empty());
    holder.filteredTimeline = TimelineHolder<TaskActivity>(std::vector { entry(1, 0, 10), entry(2, 20, 30) });
    EXPECT_EQ(holder.presentedActivities().size(), 2u);
    holder.timeFilteredTimeline = TimelineHolder<TaskActivity>(std::vector<TaskActivity> {});
    EXPECT_TRUE(holder.presentedActivities().empty());
    EXPECT_FALSE(holder.hasPresentedActivities());
}

}

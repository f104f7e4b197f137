#include "frameworks/MoviraUI/ProductivityScore.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/ProjectsHolder.h"

namespace {

TEST(ProductivityScoreTest, FormatAndColourOfTheEndsTheMiddleAndNaN)
{
    auto nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double score;
        char const* text;
    };
    Case const cases[] = { { -1, "0%" }, { 0, "50%" }, { 1, "100%" }, { nan, "–" }, { 0.5, "75%" }, { 7, "100%" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.score);
        EXPECT_EQ(formatProductivityScore(c.score), c.text);
    }
    auto red = colorForProductivityScore(-1).components();
    auto middle = colorForProductivityScore(0).components();
    auto green = colorForProductivityScore(1).components();
    EXPECT_GT(red.red, red.green);
    EXPECT_GT(green.green, green.red);
    EXPECT_NE(middle, red);
    EXPECT_NE(middle, green);
    EXPECT_EQ(colorForProductivityScore(nan).components(), kit::Color::systemGray().components());
    // Scores beyond the ends take the colour of the end.
    EXPECT_EQ(colorForProductivityScore(-3).components(), red);
    EXPECT_EQ(colorForProductivityScore(std::numeric_limits<double>::infinity()).components(), green);
}

TEST(ProductivityScoreTest, TimeWeightedRatingsWithUnassignedAndUnratedTimeAtZero)
{
    auto nan = std::numeric_limits<double>::quiet_NaN();
    CombinedProjectsHolder projects({ { .id = 1, .title = "Focus", .productivityScore = 1 },
        { .id = 2, .title = "Mail", .productivityScore = -0.5 }, { .id = 3, .title = "Broken", .productivityScore = nan } });
    auto ratings = productivityRatings(&projects);
    EXPECT_EQ(ratings.size(), 2u);

    ItemDurations durations;
    durations.concreteTimes = { { ItemDurations::Item::project(1), 60 }, { ItemDurations::Item::project(2), 40 },
        { ItemDurations::Item::project(3), 50 }, { ItemDurations::Item::project(99), 30 }, { ItemDurations::Item::unassigned(), 20 } };
    durations.totalTime = 200;
    durations.unassignedTime = 20;
    auto score = productivityScore(durations, ratings);
    ASSERT_TRUE(score);
    EXPECT_DOUBLE_EQ(*score, (60 - 20) / 200.0);

    EXPECT_FALSE(productivityScore(ItemDurations {}, ratings));
    EXPECT_TRUE(productivityRatings(nullptr).empty());
}

}

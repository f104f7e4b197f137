#include "frameworks/MoviraUI/ActivityMerger.h"

#include <gtest/gtest.h>

namespace {

AppActivityWithStrings spent(double from, double to, std::optional<std::int64_t> projectID)
{
    AppActivityWithStrings activity;
    activity.activity.start = kit::Date(from);
    activity.activity.end = kit::Date(to);
    activity.activity.projectID = projectID;
    return activity;
}

TEST(ActivityMergerTest, GuessesTheProjectWithTheMostTime)
{
    struct Case {
        char const* name;
        std::vector<AppActivityWithStrings> activities;
        double totalDuration;
        std::optional<std::int64_t> expected;
    };
    std::vector<Case> const cases = {
        { "no activities", {}, 600, std::nullopt },
        { "a zero total", { spent(0, 100, 1) }, 0, std::nullopt },
        { "a negative total", { spent(0, 100, 1) }, -5, std::nullopt },
        { "activities without a project", { spent(0, 100, std::nullopt), spent(100, 300, std::nullopt) }, 300, std::nullopt },
        { "a clear winner", { spent(0, 100, 1), spent(100, 400, 2), spent(400, 450, 1), spent(450, 900, std::nullopt) }, 900, 2 },
        { "time added up over several activities", { spent(0, 100, 1), spent(100, 180, 2), spent(180, 260, 1) }, 260, 1 },
        { "a tie goes to the project whose time starts first", { spent(200, 300, 1), spent(0, 50, 2), spent(300, 350, 2) }, 350, 2 },
        { "a tie is not decided by the identifiers", { spent(0, 100, 7), spent(100, 200, 3) }, 200, 7 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ActivityMerger::guessAppropriateProject(c.activities, c.totalDuration), c.expected);
    }
}

}

#include "frameworks/MoviraUI/FlatActivityHolder.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/ActivityDateRanges.h"
#include "frameworks/MoviraUI/ActivityHolderOutlineDataSource.h"
#include "frameworks/MoviraUI/ActivityKeywords.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/OutlineDataSourceChecker.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using namespace activitytreetest;

namespace {

AppActivityList sample()
{
    return apps({
        { 1, 0, 20, kSafari, "Weekly report - Docs", std::nullopt, "https://docs.example.com/d/1" },
        { 2, 20, 30, kXcode, "Weekly build", std::nullopt },
        { 3, 30, 35, kSafari, "News", std::nullopt, "https://news.example.org/" },
        { 4, 35, 40, kSafari, "Weekly report - Docs", std::nullopt, "https://docs.example.com/d/2" },
    });
}

std::string rows(std::vector<FlatActivityHolder::Group> const& groups)
{
    std::string out;
    for (auto const& group : groups)
        out += group->presentation().title + " " + std::to_string(static_cast<long>(group->duration() / 60)) + "\n";
    return out;
}

TEST(FlatActivityHolderTest, GroupsByEachCaseInItsPosition)
{
    struct Case {
        int position;
        std::string expected;
    };
    std::vector<Case> cases = {
        { 0, "Safari 30\nXcode 10\n" },
        { 1, "Weekly report - Docs 25\nWeekly build 10\nNews 5\n" },
        { 2, "weekly 35\ndocs 25\nreport 25\nbuild 10\nnews 5\n" },
        { 3, "docs.example.com 25\nnews.example.org 5\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.position);
        auto groups = FlatActivityHolder::makeGroups(static_cast<FlatAppActivityGroupingMode>(c.position), sample(), 0, {});
        ASSERT_TRUE(groups);
        EXPECT_EQ(rows(*groups), c.expected);
    }
}

TEST(FlatActivityHolderTest, LeavesOutShortGroupsAndFollowsTheSortingBlock)
{
    auto groups = FlatActivityHolder::makeGroups(FlatAppActivityGroupingMode::windowTitle, sample(), 10 * 60,
        [](FlatActivityGroup const& a, FlatActivityGroup const& b) { return a.duration() < b.duration(); });
    ASSERT_TRUE(groups);
    EXPECT_EQ(rows(*groups), "Weekly build 10\nWeekly report - Docs 25\n");
}

TEST(FlatActivityHolderTest, LocationsLeadToTheirPageOrFile)
{
    auto groups = FlatActivityHolder::makeGroups(FlatAppActivityGroupingMode::location,
        apps({ { 1, 0, 5, kSafari, "x", std::nullopt, "https://user@site.example/path" } }), 0, {});
    ASSERT_EQ(groups->size(), 1u);
    EXPECT_EQ((*groups)[0]->externalLocation(), (ExternalLocation { ExternalLocation::Kind::url, "https://site.example" }));
}

TEST(FlatActivityHolderTest, DeliversOnTheMainThreadWhileActive)
{
    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    rx::BehaviorRelay<FilteredTimelineHolder<AppActivityWithStrings>> activities { { sample(), std::nullopt } };
    rx::BehaviorRelay<bool> active { false };
    auto holder = FlatActivityHolder::make();
    holder->prepare(nullptr, FlatAppActivityGroupingMode::application, activities.asObservable(), rx::just(0.0), active.asObservable(), {},
        kit::OperationQueue::make("Data processing queue"));
    clock.runUntilIdle();
    EXPECT_EQ(holder->deliveredRebuilds(), 0u);
    EXPECT_EQ(describe(*holder), "");
    active.accept(true);
    clock.runUntilIdle();
    EXPECT_EQ(describe(*holder), "Safari 30\nXcode 10\n");
    kit::testing::OutlineDataSourceChecker checker(std::make_shared<ActivityHolderOutlineDataSource>(holder));
    EXPECT_EQ(checker.check(), std::vector<std::string> {});
}

TEST(ActivityDateRangesTest, CollapsesOverlappingAndTouchingRanges)
{
    std::vector<DateRangeHolder> ranges { { at(30), at(40) }, { at(0), at(10) }, { at(5), at(20) }, { at(20), at(25) }, { at(50), at(60) } };
    EXPECT_EQ(collapseDateRanges(ranges),
        (std::vector<DateRangeHolder> { { at(0), at(25) }, { at(30), at(40) }, { at(50), at(60) } }));
    EXPECT_TRUE(collapseDateRanges({}).empty());
}

TEST(ActivityDateRangesTest, ItemsGiveTheirRecordsAndDisplayablesTheirOwnSpans)
{
    auto groups = FlatActivityHolder::makeGroups(FlatAppActivityGroupingMode::application, sample(), 0, {});
    std::vector<std::shared_ptr<ActivityListDisplayable>> rows { (*groups)[0], nullptr };
    EXPECT_EQ(getDateRangesForItems(rows),
        (std::vector<DateRangeHolder> { { at(0), at(20) }, { at(30), at(35) }, { at(35), at(40) } }));
    EXPECT_EQ(getDateRangesForDisplayables(rows), (std::vector<DateRangeHolder> { { at(0), at(40) } }));
}

TEST(ActivityKeywordsTest, WordsOfTheTitleLowerCasedOnce)
{
    EXPECT_EQ(appActivityKeywords("Re: Weekly Report — weekly 2026 ok"), (std::vector<std::string> { "weekly", "report" }));
    EXPECT_EQ(appActivityKeywords("CAFÉ crème"), (std::vector<std::string> { "café", "crème" }));
    EXPECT_TRUE(appActivityKeywords("").empty());
}

}

#include "frameworks/MoviraUI/TimeGroupedActivityList.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/TimeUnitGroupedActivityList.h"
#include "frameworks/MoviraUI/TotalDurations.h"
#include "kit/foundation/RunLoop.h"
#include "kit/rx/BehaviorRelay.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"

namespace {

namespace rx = kit::rx;

kit::Date at(char const* iso)
{
    auto date = kit::dateFromISO8601(iso);
    EXPECT_TRUE(date) << iso;
    return date.value_or(kit::Date());
}

kit::Calendar berlin()
{
    return kit::Calendar::withTimeZone("Europe/Berlin", "de_DE").value();
}

AppActivityWithStrings app(kit::Date start, double minutes, std::optional<std::int64_t> projectID, std::int64_t applicationID = 7)
{
    AppActivityWithStrings activity;
    activity.activity.start = start;
    activity.activity.end = start.addingTimeInterval(minutes * 60);
    activity.activity.applicationID = applicationID;
    activity.activity.projectID = projectID;
    activity.application.id = applicationID;
    return activity;
}

TaskActivity entry(kit::Date start, double minutes, std::optional<std::int64_t> projectID)
{
    TaskActivity task;
    task.start = start;
    task.end = start.addingTimeInterval(minutes * 60);
    task.projectID = projectID;
    return task;
}

// The union of the activities' spans within the range: the time the statistics must add up to,
// found here without the counting rule.
double coveredTime(StatisticsInputs const& inputs)
{
    std::vector<std::pair<double, double>> spans;
    auto add = [&](kit::Date start, kit::Date end) {
        auto from = std::max(start.timeIntervalSince1970(), inputs.range.start.timeIntervalSince1970());
        auto to = std::min(end.timeIntervalSince1970(), inputs.range.end.timeIntervalSince1970());
        if (to > from)
            spans.emplace_back(from, to);
    };
    for (auto const& activity : inputs.appActivities.activities())
        add(activity.activity.start, activity.activity.end);
    if (inputs.filterAllowsTaskActivities) {
        for (auto const& task : inputs.taskActivities.activities())
            add(task.start, task.end);
    }
    std::sort(spans.begin(), spans.end());
    double total = 0;
    double until = -std::numeric_limits<double>::infinity();
    for (auto const& [from, to] : spans) {
        auto start = std::max(from, until);
        if (to > start)
            total += to - start;
        until = std::max(until, to);
    }
    return total;
}

// Three days in Berlin around the end of summer time (25 October 2026 has 25 hours): an
// activity every 20 minutes, some overlapping, with entries over part of them.
StatisticsInputs daylightSavingFixture(long long hourShift)
{
    StatisticsInputs inputs;
    inputs.range = { at("2026-10-24T00:00:00+02:00"), at("2026-10-27T00:00:00+01:00") };
    std::vector<AppActivityWithStrings> apps;
    auto start = at("2026-10-24T00:10:00+02:00");
    for (int index = 0; start < inputs.range.end; ++index, start = start.addingTimeInterval(20 * 60)) {
        std::optional<std::int64_t> project;
        if (index % 3 != 2)
            project = 1 + index % 2;
        apps.push_back(app(start, index % 5 == 0 ? 35 : 15, project, 7 + index % 4));
    }
    inputs.appActivities = TimelineHolder<AppActivityWithStrings>(std::move(apps));
    inputs.taskActivities = TimelineHolder<TaskActivity>(std::vector<TaskActivity> {
        entry(at("2026-10-25T01:50:00+02:00"), 90, 2),
        entry(at("2026-10-25T02:20:00+01:00"), 30, 1),
        entry(at("2026-10-26T23:30:00+01:00"), 60, std::nullopt),
    });
    inputs.hourShift = hourShift;
    inputs.projects = std::make_shared<CombinedProjectsHolder const>(std::vector<Project> {
        { .id = 1, .title = "Focus", .productivityScore = 1 }, { .id = 2, .title = "Mail", .productivityScore = -0.5 } });
    return inputs;
}

double sum(std::vector<double> const& values)
{
    return std::accumulate(values.begin(), values.end(), 0.0);
}

template<typename Holder>
double sumOfValues(Holder const& holder)
{
    double total = 0;
    if (auto entries = holder.entries()) {
        for (auto const& entry : *entries)
            total += entry.value.value_or(0);
    }
    return total;
}

TEST(TimeGroupedActivityListTest, HourWeekdayAndUnitTotalsAddUpToTheCoveredTimeAcrossTheChange)
{
    auto inputs = daylightSavingFixture(4);
    auto covered = coveredTime(inputs);
    ASSERT_GT(covered, 50 * 3600);

    auto statistics = TimeGroupedActivityList::compute(inputs, berlin(), nullptr);
    ASSERT_TRUE(statistics);
    EXPECT_NEAR(sum(statistics->totalTimePerHourOfDay), covered, 1e-6);
    EXPECT_NEAR(sum(statistics->totalTimePerDayOfWeek), covered, 1e-6);
    EXPECT_NEAR(statistics->projectDurations.totalTime, covered, 1e-6);

    // The repeated hour: 02:00 comes four times in these three days, so its average is a
    // quarter of its total.
    auto const* hours = statistics->timePerHourOfDay.entries();
    ASSERT_TRUE(hours);
    ASSERT_EQ(hours->size(), 24u);
    EXPECT_NEAR(*(*hours)[2].value, statistics->totalTimePerHourOfDay[2] / 4, 1e-6);
    EXPECT_NEAR(*(*hours)[3].value, statistics->totalTimePerHourOfDay[3] / 3, 1e-6);

    // Monday first; days start at 04:00, so midnight to 04:00 on Saturday is Friday's, and
    // Tuesday is never reached.
    auto const& weekdays = statistics->totalTimePerDayOfWeek;
    EXPECT_GT(weekdays[4], 0);
    EXPECT_LE(weekdays[4], 4 * 3600);
    EXPECT_GT(weekdays[6], weekdays[4]);
    EXPECT_EQ(weekdays[1], 0);
    EXPECT_FALSE((*statistics->timePerDayOfWeek.entries())[1].value);

    for (auto mode : kAllTimeGroupingModes) {
        SCOPED_TRACE(static_cast<int>(mode));
        auto units = TimeUnitGroupedActivityList::compute(inputs, TimeGrouper(mode, 4, berlin()), nullptr);
        ASSERT_TRUE(units);
        EXPECT_NEAR(sumOfValues(units->time), covered, 1e-6);
        EXPECT_NEAR(*units->time.total, covered, 1e-6);
        auto const* entries = units->time.entries();
        ASSERT_TRUE(entries);
        EXPECT_NEAR(*units->time.averagePerUnit, covered / static_cast<double>(entries->size()), 1e-6);
        double stackedProjects = 0, stackedApplications = 0;
        for (auto const& group : *units->timePerProject.entries()) {
            for (auto const& [item, seconds] : group.durations)
                stackedProjects += seconds;
        }
        for (auto const& group : *units->timePerApplication.entries()) {
            for (auto const& [item, seconds] : group.durations)
                stackedApplications += seconds;
        }
        EXPECT_NEAR(stackedProjects, covered, 1e-6);
        EXPECT_NEAR(stackedApplications, covered, 1e-6);
    }
    auto days = TimeUnitGroupedActivityList::compute(inputs, TimeGrouper(TimeGroupingMode::day, 4, berlin()), nullptr);
    // Friday's four hours, Saturday, the 25-hour Sunday and Monday until midnight; the groups
    // are labelled by the day they belong to.
    ASSERT_EQ(days->time.entries()->size(), 4u);
    auto groups = days->timePerProject.groups();
    ASSERT_EQ(groups.size(), 4u);
    EXPECT_EQ(groups[0]->longLabel(), "Freitag, 23. Oktober 2026");
    EXPECT_EQ(groups[2]->longLabel(), "Sonntag, 25. Oktober 2026");
    EXPECT_EQ(groups[2]->shortLabel(), (*days->time.entries())[2].group.shortLabel());
}

TEST(TimeGroupedActivityListTest, EveryHourShiftLosesAndDoublesNoTime)
{
    for (int shift = 0; shift < 24; ++shift) {
        SCOPED_TRACE(shift);
        auto inputs = daylightSavingFixture(shift);
        auto covered = coveredTime(inputs);
        auto statistics = TimeGroupedActivityList::compute(inputs, berlin(), nullptr);
        ASSERT_TRUE(statistics);
        EXPECT_NEAR(sum(statistics->totalTimePerDayOfWeek), covered, 1e-6);
        auto days = TimeUnitGroupedActivityList::compute(inputs, TimeGrouper(TimeGroupingMode::day, shift, berlin()), nullptr);
        ASSERT_TRUE(days);
        EXPECT_NEAR(sumOfValues(days->time), covered, 1e-6);
    }
}

TEST(TimeGroupedActivityListTest, ProjectDurationsCountAsTheListsDurationsDo)
{
    // The lists count whole activities, so the range here holds them all.
    auto inputs = daylightSavingFixture(4);
    inputs.range.end = inputs.range.end.addingTimeInterval(86400);
    auto statistics = TimeGroupedActivityList::compute(inputs, berlin(), nullptr);
    auto lists = totalDurationsByElement(inputs.appActivities.activities(), inputs.taskActivities.activities());
    ASSERT_TRUE(statistics);
    ASSERT_TRUE(lists);
    ASSERT_EQ(statistics->projectDurations.concreteTimes.size(), lists->concreteTimes.size());
    for (auto const& [item, seconds] : lists->concreteTimes)
        EXPECT_NEAR(statistics->projectDurations.duration(item), seconds, 1e-6);
    EXPECT_NEAR(statistics->projectDurations.totalTime, lists->totalTime, 1e-6);
    EXPECT_NEAR(*statistics->projectDurations.unassignedTime, *lists->unassignedTime, 1e-6);
}

TEST(TimeGroupedActivityListTest, ScoresCountTimeEntriesOnlyWhileTheSettingAndTheFilterAdmitThem)
{
    // An hour of Focus (rated 1) from nine, then half an hour unassigned; an entry for Mail
    // (rated -0.5) covers Focus's last half hour.
    StatisticsInputs inputs;
    inputs.range = { at("2026-06-01T00:00:00+02:00"), at("2026-06-02T00:00:00+02:00") };
    inputs.appActivities = TimelineHolder<AppActivityWithStrings>(std::vector<AppActivityWithStrings> {
        app(at("2026-06-01T09:00:00+02:00"), 60, 1), app(at("2026-06-01T10:00:00+02:00"), 30, std::nullopt) });
    inputs.taskActivities = TimelineHolder<TaskActivity>(std::vector<TaskActivity> { entry(at("2026-06-01T09:30:00+02:00"), 30, 2) });
    inputs.projects = std::make_shared<CombinedProjectsHolder const>(std::vector<Project> {
        { .id = 1, .title = "Focus", .productivityScore = 1 }, { .id = 2, .title = "Mail", .productivityScore = -0.5 } });
    auto ratings = productivityRatings(inputs.projects.get());

    struct Case {
        char const* name;
        bool includeSetting;
        bool filterAllows;
        double score;
        double time;
    };
    Case const cases[] = {
        { "entries counted", true, true, (30 - 15) / 90.0, 90 * 60 },
        { "setting off", false, true, 60 / 90.0, 90 * 60 },
        { "filter without entries", true, false, 60 / 90.0, 90 * 60 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        inputs.includeTaskActivitiesInProductivityScore = c.includeSetting;
        inputs.filterAllowsTaskActivities = c.filterAllows;
        auto statistics = TimeGroupedActivityList::compute(inputs, berlin(), nullptr);
        ASSERT_TRUE(statistics);
        EXPECT_NEAR(*productivityScore(statistics->projectDurations, ratings), c.score, 1e-9);
        EXPECT_NEAR(sum(statistics->totalTimePerHourOfDay), c.time, 1e-6);
        // The hour from nine: half Focus and half Mail when the entry counts, else all Focus.
        auto nine = (*statistics->productivityScorePerHourOfDay.entries())[9].value;
        EXPECT_NEAR(*nine, c.includeSetting && c.filterAllows ? 0.25 : 1.0, 1e-9);
        EXPECT_FALSE((*statistics->productivityScorePerHourOfDay.entries())[8].value);

        auto days = TimeUnitGroupedActivityList::compute(inputs, TimeGrouper(TimeGroupingMode::day, 0, berlin()), nullptr);
        ASSERT_TRUE(days);
        ASSERT_EQ(days->productivityScore.entries()->size(), 1u);
        EXPECT_NEAR(*(*days->productivityScore.entries())[0].value, c.score, 1e-9);
    }
}

TEST(TimeGroupedActivityListTest, AnEmptyRangeOrNoTimeGivesTheEmptyCase)
{
    auto inputs = daylightSavingFixture(4);
    StatisticsInputs withoutActivities;
    withoutActivities.range = inputs.range;
    inputs.range.end = inputs.range.start;
    for (auto const* fixture : { &inputs, &withoutActivities }) {
        auto statistics = TimeGroupedActivityList::compute(*fixture, berlin(), nullptr);
        ASSERT_TRUE(statistics);
        for (auto const* holder : { &statistics->timePerHourOfDay, &statistics->timePerDayOfWeek,
                 &statistics->productivityScorePerHourOfDay, &statistics->productivityScorePerDayOfWeek })
            EXPECT_EQ(holder->emptyText(), GraphEmptyMessage::noData());
        EXPECT_EQ(statistics->projectDurations.totalTime, 0);
        auto units = TimeUnitGroupedActivityList::compute(*fixture, TimeGrouper(TimeGroupingMode::day, 4, berlin()), nullptr);
        ASSERT_TRUE(units);
        EXPECT_EQ(units->time.emptyText(), GraphEmptyMessage::noData());
        EXPECT_FALSE(units->time.total);
        EXPECT_EQ(units->timePerProject.emptyText(), GraphEmptyMessage::noData());
        EXPECT_EQ(units->timePerApplication.emptyText(), GraphEmptyMessage::noData());
        EXPECT_EQ(units->productivityScore.emptyText(), GraphEmptyMessage::noData());
    }
}

TEST(TimeGroupedActivityListTest, ActivitiesWithoutFiniteTimesCountAsAbsent)
{
    auto inputs = daylightSavingFixture(4);
    auto covered = coveredTime(inputs);
    auto apps = inputs.appActivities.activities();
    auto broken = app(at("2026-10-24T12:00:00+02:00"), 30, 1);
    broken.activity.end = kit::Date(std::numeric_limits<double>::infinity());
    apps.push_back(broken);
    broken.activity.end = kit::Date(std::numeric_limits<double>::quiet_NaN());
    apps.push_back(broken);
    auto brokenEntry = entry(at("2026-10-24T13:00:00+02:00"), 30, 2);
    brokenEntry.end = kit::Date(std::numeric_limits<double>::infinity());
    auto entries = inputs.taskActivities.activities();
    entries.push_back(brokenEntry);
    inputs.taskActivities = TimelineHolder<TaskActivity>(std::move(entries));
    inputs.appActivities = TimelineHolder<AppActivityWithStrings>(std::move(apps));
    auto statistics = TimeGroupedActivityList::compute(inputs, berlin(), nullptr);
    ASSERT_TRUE(statistics);
    EXPECT_NEAR(sum(statistics->totalTimePerHourOfDay), covered, 1e-6);
}

class TimeGroupedActivityListStreamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Calendar::setDefaultTimeZoneForTesting("Europe/Berlin");
        auto fixture = daylightSavingFixture(4);
        range.accept(fixture.range);
        appActivities.accept({ fixture.appActivities, std::nullopt });
        taskActivities.accept({ fixture.taskActivities, std::nullopt });
        projects.accept(fixture.projects);
        list->prepare(range.asObservable(), projects.asObservable(), appActivities.asObservable(), taskActivities.asObservable(),
            allowsEntries.asObservable(), hourShift.asObservable(), includeEntries.asObservable(), queue);
        unitList->prepare(list, range.asObservable(), grouping.asObservable(), projects.asObservable(), allowsEntries.asObservable(),
            hourShift.asObservable(), includeEntries.asObservable(), queue);
    }
    void TearDown() override { kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt); }

    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    rx::BehaviorRelay<DateRangeHolder> range { DateRangeHolder {} };
    rx::BehaviorRelay<std::shared_ptr<CombinedProjectsHolder const>> projects { nullptr };
    rx::BehaviorRelay<FilteredTimelineHolder<AppActivityWithStrings>> appActivities { {} };
    rx::BehaviorRelay<FilteredTimelineHolder<TaskActivity>> taskActivities { {} };
    rx::BehaviorRelay<bool> allowsEntries { true };
    rx::BehaviorRelay<long long> hourShift { 4 };
    rx::BehaviorRelay<bool> includeEntries { true };
    rx::BehaviorRelay<TimeGroupingMode> grouping { TimeGroupingMode::day };
    std::shared_ptr<TimeGroupedActivityList> list = TimeGroupedActivityList::create();
    std::shared_ptr<TimeUnitGroupedActivityList> unitList = TimeUnitGroupedActivityList::create();
};

TEST_F(TimeGroupedActivityListStreamTest, OnlyTheNewestRangesResultsArriveOnTheMainThread)
{
    bool onMainThread = true;
    kit::testing::RxRecorder<ItemDurations> durations(list->projectDurationsObservable().map([&](ItemDurations const& value) {
        onMainThread = onMainThread && kit::isMainThread();
        return value;
    }));
    kit::testing::RxRecorder<GraphDataHolder<TimeGrouper>> units(unitList->graphDataObservable());
    clock.runUntilIdle();
    ASSERT_EQ(durations.values().size(), 1u);
    EXPECT_GT(durations.values()[0].totalTime, 0);
    ASSERT_EQ(units.values().size(), 1u);
    EXPECT_EQ(units.values()[0].entries()->size(), 4u);

    // Two range changes before the queue runs: the first one's work is cancelled.
    durations.takeValues();
    units.takeValues();
    range.accept({ at("2026-10-24T00:00:00+02:00"), at("2026-10-25T00:00:00+02:00") });
    range.accept({ at("2026-10-26T04:00:00+01:00"), at("2026-10-26T10:00:00+01:00") });
    clock.runUntilIdle();
    ASSERT_EQ(durations.values().size(), 1u);
    EXPECT_LE(durations.values()[0].totalTime, 6 * 3600);
    ASSERT_EQ(units.values().size(), 1u);
    EXPECT_EQ(units.values()[0].entries()->size(), 1u);
    EXPECT_TRUE(onMainThread);

    // A grouping change regroups the same activities.
    units.takeValues();
    grouping.accept(TimeGroupingMode::hour);
    clock.runUntilIdle();
    ASSERT_EQ(units.values().size(), 1u);
    EXPECT_EQ(units.values()[0].entries()->size(), 6u);
    EXPECT_EQ(units.values()[0].grouper.timeGroupingMode(), TimeGroupingMode::hour);
}

TEST_F(TimeGroupedActivityListStreamTest, TheProductivitySettingRecomputesTheScores)
{
    kit::testing::RxRecorder<ItemDurations> durations(list->projectDurationsObservable());
    clock.runUntilIdle();
    includeEntries.accept(false);
    clock.runUntilIdle();
    ASSERT_EQ(durations.values().size(), 2u);
    // Without entries only app-activity time counts for the scores.
    auto withoutEntries = daylightSavingFixture(4);
    withoutEntries.filterAllowsTaskActivities = false;
    EXPECT_NEAR(durations.values()[1].totalTime, coveredTime(withoutEntries), 1e-6);
    EXPECT_LT(durations.values()[1].totalTime, durations.values()[0].totalTime);
}

}

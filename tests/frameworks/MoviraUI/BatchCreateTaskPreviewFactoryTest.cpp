#include "frameworks/MoviraUI/BatchCreateTaskPreviewFactory.h"

#include <gtest/gtest.h>

#include "kit/rx/BehaviorRelay.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"

namespace {

using Factory = BatchCreateTaskPreviewFactory;

AppActivityWithStrings spent(double from, double to, std::optional<std::int64_t> projectID = std::nullopt)
{
    AppActivityWithStrings activity;
    activity.activity.start = kit::Date(from);
    activity.activity.end = kit::Date(to);
    activity.activity.projectID = projectID;
    return activity;
}

TaskActivity entry(double from, double to)
{
    TaskActivity value;
    value.start = kit::Date(from);
    value.end = kit::Date(to);
    return value;
}

struct Proposal {
    double from;
    double to;
    std::optional<std::int64_t> projectID;
    bool operator==(Proposal const&) const = default;
};

std::vector<Proposal> proposals(Factory::BackgroundPreview const& preview)
{
    std::vector<Proposal> result;
    for (auto const& proposal : preview.proposedTaskActivities)
        result.push_back({ proposal.start.timeIntervalSince1970(), proposal.end->timeIntervalSince1970(), proposal.projectID });
    return result;
}

TEST(BatchCreateTaskPreviewFactoryTest, ProposesAnEntryForEachStretchNoEntryCovers)
{
    struct Case {
        char const* name;
        std::vector<AppActivityWithStrings> activities;
        std::vector<TaskActivity> entries;
        std::optional<std::int64_t> selected;
        std::vector<Proposal> expected;
    };
    std::vector<Case> const cases = {
        { "nothing recorded", {}, {}, std::nullopt, {} },
        { "a short pause stays inside one entry", { spent(0, 600, 1), spent(700, 1300, 1) }, {}, std::nullopt, { { 0, 1300, 1 } } },
        { "a long pause splits", { spent(0, 600, 1), spent(1000, 1600, 2) }, {}, std::nullopt, { { 0, 600, 1 }, { 1000, 1600, 2 } } },
        { "an entry cuts out its time and splits", { spent(0, 1000, 1) }, { entry(300, 500) }, std::nullopt,
            { { 0, 300, 1 }, { 500, 1000, 1 } } },
        { "an entry in a short pause splits", { spent(0, 600), spent(700, 1300) }, { entry(610, 650) }, std::nullopt,
            { { 0, 600, std::nullopt }, { 700, 1300, std::nullopt } } },
        { "time an entry covers wholly is not proposed", { spent(100, 200, 1) }, { entry(0, 1000) }, std::nullopt, {} },
        { "stretches under a minute are left out", { spent(0, 30, 1), spent(2000, 2100, 1) }, {}, std::nullopt, { { 2000, 2100, 1 } } },
        { "the guess is the project with the most time", { spent(0, 100, 1), spent(100, 400, 2) }, {}, std::nullopt, { { 0, 400, 2 } } },
        { "the one selected project wins over the guess", { spent(0, 100, 1), spent(100, 400, 2) }, {}, 7, { { 0, 400, 7 } } },
        { "overlapping activities count once", { spent(0, 600, 1), spent(100, 300, 2) }, {}, std::nullopt, { { 0, 600, 1 } } },
        { "cut to the date range", { spent(-500, 200, 1), spent(3500, 4000, 1) }, {}, std::nullopt, { { 0, 200, 1 }, { 3500, 3600, 1 } } },
    };
    DateRangeHolder range { kit::Date(0), kit::Date(3600) };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto activities = Factory::AppActivities::sorting(c.activities);
        auto entries = Factory::TaskActivities::sorting(c.entries);
        auto preview = Factory::makePreview(c.selected, activities, entries, range);
        ASSERT_TRUE(preview);
        EXPECT_EQ(proposals(*preview), c.expected);
        double total = 0;
        for (auto const& p : c.expected)
            total += p.to - p.from;
        EXPECT_EQ(preview->totalDuration, total);
        EXPECT_EQ(Factory::makePreview(c.selected, activities, entries, range), preview) << "the same input, the same proposals";
    }
}

TEST(BatchCreateTaskPreviewFactoryTest, OnlyTheOneSelectedProjectIsSuggested)
{
    Project stored;
    stored.id = 4;
    auto project = std::make_shared<ProjectGroupingListElement>(ProjectWrapper { stored, "Client" });
    auto other = std::make_shared<ProjectGroupingListElement>(ProjectWrapper { stored, "Client" });
    auto noProject = std::make_shared<ProjectGroupingListElement>(ProjectWrapper { std::nullopt, "No Project" });
    EXPECT_EQ(Factory::selectedProjectID({ project }), 4);
    EXPECT_EQ(Factory::selectedProjectID({}), std::nullopt);
    EXPECT_EQ(Factory::selectedProjectID({ project, other }), std::nullopt);
    EXPECT_EQ(Factory::selectedProjectID({ noProject }), std::nullopt);
}

TEST(BatchCreateTaskPreviewFactoryTest, ThePreviewFollowsItsInputsOnTheMainThread)
{
    kit::testing::ManualClock clock;
    auto queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
    kit::rx::BehaviorRelay<GroupingListElement::Elements> selected { {} };
    kit::rx::BehaviorRelay<Factory::AppActivities> activities { Factory::AppActivities::sorting({ spent(0, 600, 1) }) };
    kit::rx::BehaviorRelay<Factory::TaskActivities> entries { {} };
    kit::rx::BehaviorRelay<DateRangeHolder> range { { kit::Date(0), kit::Date(3600) } };
    kit::testing::RxRecorder<Factory::BackgroundPreview> recorder(Factory::previewObservable(selected.asObservable(),
        activities.asObservable(), entries.asObservable(), range.asObservable(), queue));
    EXPECT_TRUE(recorder.values().empty());
    clock.runUntilIdle();
    ASSERT_EQ(recorder.values().size(), 1u);
    EXPECT_EQ(proposals(recorder.values()[0]), (std::vector<Proposal> { { 0, 600, 1 } }));

    entries.accept(Factory::TaskActivities::sorting({ entry(0, 300) }));
    range.accept({ kit::Date(0), kit::Date(400) });
    clock.runUntilIdle();
    ASSERT_EQ(recorder.values().size(), 2u);
    EXPECT_EQ(proposals(recorder.values()[1]), (std::vector<Proposal> { { 300, 400, 1 } }));
}

}

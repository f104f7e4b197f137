#include "frameworks/MoviraUI/ColumnReport.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/ReportColumnSortDescriptorPrototype.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using namespace activitytreetest;

namespace {

using Kind = ReportColumnType;

ReportContext fixtureContext() { return ReportContext(projects({ project(10, "Client"), project(20, "Internal") })); }

// Two overlapping entries of one title, one entry elsewhere, app activities under an entry,
// outside every entry, overlapping each other, and without a project: 80 minutes covered.
TaskActivityList fixtureEntries()
{
    return tasks({ taskActivity(1, 0, 30, "Design", 10), taskActivity(2, 20, 50, "Design", 10), taskActivity(3, 60, 70, "Review", 20) });
}

AppActivityList fixtureActivities()
{
    return apps({
        { 11, 0, 10, kSafari, "Docs", 20 },
        { 12, 50, 60, kXcode, "Build", 10 },
        { 13, 55, 65, kXcode, "Build", 10 },
        { 14, 70, 80, kSafari, "News", std::nullopt },
    });
}

std::vector<ReportSortDescriptor> sortOrder(ReportColumnSortDescriptorPrototypes const& prototypes)
{
    return instantiate(prototypes, ReportColumnGrouping::allColumnsByType());
}

ReportColumnSortDescriptorPrototypes const kDefaultOrder { { Kind::duration, true }, { Kind::project, false }, { Kind::title, false } };

std::string describe(ColumnReport const& report)
{
    std::string out;
    auto const& context = report.context.context();
    for (auto const& row : report.rows) {
        for (auto const& column : report.context.grouping().columns()) {
            auto text = column->type() == Kind::duration ? std::to_string(static_cast<long>(row->duration() / 60)) : column->text(*row, context);
            out += (column == report.context.grouping().columns().front() ? "" : " | ") + text;
        }
        out += "\n";
    }
    return out;
}

ColumnReport build(std::set<Kind> kinds, ReportColumnSortDescriptorPrototypes const& order = kDefaultOrder,
    std::set<ActivityType> types = { ActivityType::appActivity, ActivityType::taskActivity })
{
    auto report = buildColumnReport({ ReportColumnGrouping({ std::move(kinds), std::move(types) }), fixtureContext(), sortOrder(order),
        fixtureActivities(), fixtureEntries() });
    EXPECT_TRUE(report);
    return report ? *report : ColumnReport { {}, { ReportColumnGrouping(), ReportContext() } };
}

double total(ColumnReport const& report)
{
    double seconds = 0;
    for (auto const& row : report.rows)
        seconds += row->duration();
    return seconds;
}

TEST(ColumnReportTest, OneRowPerProjectAndTitleAddingUpToTheCoveredTime)
{
    auto report = build({ Kind::project, Kind::title });
    EXPECT_EQ(describe(report),
        "Client | Design | 50\n"
        "Client | Build | 10\n"
        "Internal | Review | 10\n"
        "No Project | News | 10\n");
    EXPECT_DOUBLE_EQ(total(report), 80 * 60);
    EXPECT_EQ(report.rows[0]->dateRange(), (DateRangeHolder { at(0), at(50) }));
    EXPECT_EQ(report.rows[0]->activities().size(), 2u);
}

TEST(ColumnReportTest, RowsFollowTheChosenKindsAndTheAskedOrder)
{
    struct Case {
        std::string name;
        std::set<Kind> kinds;
        ReportColumnSortDescriptorPrototypes order;
        std::string expected;
    };
    std::vector<Case> cases = {
        { "by project, longest first", { Kind::project }, kDefaultOrder, "Client | 60\nInternal | 10\nNo Project | 10\n" },
        { "by project, shortest first", { Kind::project }, { { Kind::duration, false }, { Kind::project, true } },
            "No Project | 10\nInternal | 10\nClient | 60\n" },
        { "by title, by title descending", { Kind::title }, { { Kind::title, true } }, "Review | 10\nNews | 10\nDesign | 50\nBuild | 10\n" },
        { "nothing chosen: one row", {}, kDefaultOrder, "80\n" },
        { "duration among the chosen kinds changes nothing", { Kind::duration }, kDefaultOrder, "80\n" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto report = build(c.kinds, c.order);
        EXPECT_EQ(describe(report), c.expected);
        EXPECT_DOUBLE_EQ(total(report), 80 * 60);
    }
}

TEST(ColumnReportTest, LeftOutKindsGiveTheirTimeToNoOne)
{
    auto entriesOnly = build({ Kind::title }, kDefaultOrder, { ActivityType::taskActivity });
    EXPECT_EQ(describe(entriesOnly), "Design | 50\nReview | 10\n");
    // Without entries, app activities count fully, each second once among themselves.
    auto activitiesOnly = build({ Kind::title }, kDefaultOrder, { ActivityType::appActivity });
    EXPECT_EQ(describe(activitiesOnly), "Build | 15\nDocs | 10\nNews | 10\n");
}

TEST(ColumnReportTest, TimespansAndNotesSplitRows)
{
    auto report = build({ Kind::title, Kind::timespan });
    EXPECT_EQ(report.rows.size(), 5u);
    EXPECT_DOUBLE_EQ(total(report), 80 * 60);
    auto withNotes = buildColumnReport({ ReportColumnGrouping({ { Kind::notes } }), fixtureContext(), sortOrder(kDefaultOrder), {},
        tasks({ [] {
                   auto entry = taskActivity(1, 0, 10, "A");
                   entry.notes = "call";
                   return entry;
               }(),
            taskActivity(2, 10, 30, "B") }) });
    EXPECT_EQ(describe(*withNotes), " | 20\ncall | 10\n");
}

TEST(ColumnReportTest, StopsWhenCancelled)
{
    auto report = buildColumnReport({ ReportColumnGrouping(), fixtureContext(), {}, fixtureActivities(), fixtureEntries() }, [] { return true; });
    EXPECT_FALSE(report);
}

struct ObservableFixture {
    kit::testing::ManualClock clock;
    kit::testing::TemporaryHome home;
    rx::BehaviorRelay<FilteredTimelineHolder<AppActivityWithStrings>> apps { { fixtureActivities(), std::nullopt } };
    rx::BehaviorRelay<FilteredTimelineHolder<TaskActivity>> entries { { fixtureEntries(), std::nullopt } };
    rx::BehaviorRelay<bool> active { true };
    rx::BehaviorRelay<ReportColumnGrouping> grouping { ReportColumnGrouping({ { Kind::project, Kind::title } }) };
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue");

    rx::Observable<std::optional<ColumnReport>> report()
    {
        return makeColumnReportObservable(rx::just(fixtureContext()), grouping.asObservable(), rx::just(sortOrder(kDefaultOrder)),
            apps.asObservable(), entries.asObservable(), active.asObservable(), queue);
    }
};

TEST(ColumnReportTest, DuringARangeChangeOnlyTheNewerRowsArriveOnTheMainThread)
{
    ObservableFixture f;
    std::vector<std::string> delivered;
    bool offMainThread = false;
    auto subscription = f.report().subscribe([&](std::optional<ColumnReport> const& report) {
        offMainThread |= !kit::isMainThread();
        delivered.push_back(report ? describe(*report) : "none");
    });
    // The older range's rebuild is still queued when the newer range arrives.
    f.apps.accept({ apps({ { 21, 0, 5, kSafari, "Mail", 20 } }), std::nullopt });
    f.entries.accept({ tasks({}), std::nullopt });
    f.clock.runUntilIdle();
    EXPECT_EQ(delivered, (std::vector<std::string> { "Internal | Mail | 5\n" }));
    EXPECT_FALSE(offMainThread);

    f.grouping.accept(ReportColumnGrouping({ { Kind::title } }));
    f.clock.runUntilIdle();
    EXPECT_EQ(delivered.back(), "Mail | 5\n");
    subscription.dispose();
}

TEST(ColumnReportTest, BuildsOnlyWhileActive)
{
    ObservableFixture f;
    f.active.accept(false);
    kit::testing::RxRecorder recorder(f.report());
    f.clock.runUntilIdle();
    EXPECT_TRUE(recorder.values().empty());
    f.active.accept(true);
    f.clock.runUntilIdle();
    ASSERT_EQ(recorder.values().size(), 1u);
    EXPECT_DOUBLE_EQ(total(*recorder.values()[0]), 80 * 60);
    // Turning inactive mid-rebuild drops that rebuild.
    f.grouping.accept(ReportColumnGrouping({ { Kind::title } }));
    f.active.accept(false);
    f.clock.runUntilIdle();
    EXPECT_EQ(recorder.values().size(), 1u);
}

}

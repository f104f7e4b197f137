#include "frameworks/MoviraUI/FlatActivityHolder.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraUI/ReportColumnSortDescriptorPrototype.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

using Kind = ReportColumnType;

class FlatActivityHolderColumnReportTest : public DatabaseTest {
protected:
    std::int64_t entry(double from, double to, std::string title, std::optional<std::int64_t> project)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            TaskActivity entry;
            entry.start = at(from);
            entry.end = at(to);
            entry.title = std::move(title);
            entry.projectID = project;
            auto inserted = m.insertTaskActivity(entry);
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            return {};
        });
        EXPECT_TRUE(status.ok());
        return id;
    }

    static std::string describe(std::optional<FlatActivityHolder::ActivityList> const& list)
    {
        if (!list)
            return "none";
        std::string out;
        auto const& context = list->context->context();
        for (auto const& row : list->reportRows) {
            for (auto const& column : list->context->grouping().columns())
                out += (column->type() == Kind::duration ? std::to_string(static_cast<long>(row->duration())) : column->text(*row, context)) + ";";
            out += "\n";
        }
        return out;
    }

    rx::BehaviorRelay<ReportColumnGrouping> grouping { ReportColumnGrouping({ { Kind::project, Kind::title } }) };
    rx::BehaviorRelay<bool> active { true };
    std::vector<ReportSortDescriptor> order = instantiate({ { Kind::duration, true } }, ReportColumnGrouping::allColumnsByType());
};

TEST_F(FlatActivityHolderColumnReportTest, TheWebReportReadsTheRangeAndTheHolderShowsItsColumns)
{
    auto client = insertProject("Client");
    entry(0, 600, "Design", client);
    entry(600, 900, "Design", client);
    entry(900, 1000, "Call", std::nullopt);
    entry(5000, 6000, "Later", client);
    rx::BehaviorRelay<DateRangeHolder> range { { at(0), at(2000) } };
    auto holder = FlatActivityHolder::make();
    holder->prepare(db, makeColumnReportWebObservable(db, db->holders().combinedProjectsHolder.asObservable().map([](auto const& projects) {
        return ReportContext(projects);
    }),
                            range.asObservable(), grouping.asObservable(), rx::just(order), active.asObservable()));
    kit::testing::RxRecorder data(holder->data());
    clock.runUntilIdle();
    EXPECT_EQ(describe(holder->activityListValue()), "Client;Design;900;\nNo Project;Call;100;\n");
    EXPECT_EQ(holder->visibleColumns(), (std::vector<std::string> { "report_project", "report_title", "report_duration" }));
    EXPECT_EQ(holder->numberOfChildren(nullptr), 2);

    range.accept({ at(0), at(10000) });
    grouping.accept(ReportColumnGrouping({ { Kind::title } }));
    clock.runUntilIdle();
    EXPECT_EQ(describe(holder->activityListValue()), "Later;1000;\nDesign;900;\nCall;100;\n");
    EXPECT_EQ(data.values().size(), 3u) << "the first nothing, then one report per settled input";
}

TEST_F(FlatActivityHolderColumnReportTest, AnAbsentReportEmptiesTheHolder)
{
    rx::PublishRelay<std::optional<ColumnReport>> reports;
    auto holder = FlatActivityHolder::make();
    holder->prepare(db, reports.asObservable());
    reports.accept(ColumnReport { {}, ReportColumnGroupingWithContext(ReportColumnGrouping(), ReportContext()) });
    ASSERT_TRUE(holder->activityListValue());
    EXPECT_TRUE(holder->activityListValue()->reportRows.empty());
    reports.accept(std::nullopt);
    EXPECT_FALSE(holder->activityListValue());
    EXPECT_FALSE(holder->visibleColumns());
}

}

#include "frameworks/MoviraUI/ReportColumn.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/ActivityInfoCell.h"
#include "frameworks/MoviraUI/ColumnReport.h"
#include "frameworks/MoviraUI/DateRangeCell.h"
#include "frameworks/MoviraUI/DurationCell.h"
#include "frameworks/MoviraUI/ReportColumnGrouping.h"
#include "kit/foundation/Calendar.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "tests/frameworks/MoviraUI/ActivityTreeTestSupport.h"

using namespace activitytreetest;

namespace {

using Kind = ReportColumnType;

class ReportColumnTest : public ::testing::Test {
protected:
    void SetUp() override { kit::Calendar::setDefaultTimeZoneForTesting("UTC"); }
    void TearDown() override { kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt); }

    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

TEST_F(ReportColumnTest, EveryKindHasOneColumnWithItsCellAndSortPrototype)
{
    struct Case {
        Kind kind;
        std::string identifier;
        std::string nib;
        bool ascending;
    };
    std::vector<Case> cases = {
        { Kind::project, "report_project", "ActivityInfoCell", true },
        { Kind::title, "report_title", "ActivityInfoCell", true },
        { Kind::notes, "report_notes", "ActivityInfoCell", true },
        { Kind::timespan, "report_timespan", "DateRangeCell", true },
        { Kind::duration, "report_duration", "DurationCell", false },
    };
    auto const& all = ReportColumnGrouping::allColumns();
    ASSERT_EQ(all.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        auto const& c = cases[index];
        SCOPED_TRACE(c.identifier);
        auto const& column = all[index];
        EXPECT_EQ(column->type(), c.kind);
        EXPECT_EQ(ReportColumnGrouping::allColumnsByType().at(c.kind), column);
        EXPECT_EQ(column->cellIdentifier(), c.identifier);
        EXPECT_EQ(column->nibName(), c.nib);
        auto table = column->makeTableColumn();
        EXPECT_EQ(table->identifier(), c.identifier);
        EXPECT_FALSE(table->title().empty());
        EXPECT_LE(table->minWidth(), table->width());
        EXPECT_LE(table->width(), table->maxWidth());
        EXPECT_EQ(table->sortDescriptorPrototype(), (kit::SortDescriptor { c.identifier, c.ascending, {} }));
        auto cell = column->cellNib()();
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->kindName(), c.nib);
    }
}

TEST_F(ReportColumnTest, ColumnsFillTheirCellsForARow)
{
    ColumnReportInput input;
    input.grouping = ReportColumnGrouping({ { Kind::project, Kind::title } });
    input.context = ReportContext(projects({ project(10, "Client") }));
    input.taskActivities = tasks({ taskActivity(1, 0, 90, "Design", 10), taskActivity(2, 100, 130, std::nullopt) });
    auto report = buildColumnReport(input);
    ASSERT_TRUE(report);
    ASSERT_EQ(report->rows.size(), 2u);
    auto const& byType = ReportColumnGrouping::allColumnsByType();
    bool designFirst = report->rows[0]->duration() > report->rows[1]->duration();
    auto const& design = *report->rows[designFirst ? 0 : 1];
    auto const& untitled = *report->rows[designFirst ? 1 : 0];

    auto durationCell = byType.at(Kind::duration)->cellNib()();
    byType.at(Kind::duration)->configure(durationCell, design, input.context);
    EXPECT_EQ(std::static_pointer_cast<DurationCell>(durationCell)->text(), "1h 30m");

    auto projectCell = byType.at(Kind::project)->cellNib()();
    byType.at(Kind::project)->configure(projectCell, untitled, input.context);
    auto project = std::static_pointer_cast<ActivityInfoCell>(projectCell);
    EXPECT_EQ(project->presentation().title, "No Project");
    EXPECT_TRUE(project->presentation().isPlaceholder);

    auto titleCell = byType.at(Kind::title)->cellNib()();
    byType.at(Kind::title)->configure(titleCell, untitled, input.context);
    EXPECT_TRUE(std::static_pointer_cast<ActivityInfoCell>(titleCell)->presentation().isPlaceholder);

    auto spanCell = byType.at(Kind::timespan)->cellNib()();
    byType.at(Kind::timespan)->configure(spanCell, design, input.context);
    EXPECT_EQ(std::static_pointer_cast<DateRangeCell>(spanCell)->dateRange(), (DateRangeHolder { at(0), at(90) }));
    auto spanText = std::static_pointer_cast<DateRangeCell>(spanCell)->LabelCell::text();
    EXPECT_EQ(spanText.find("Dec 21"), 0u) << spanText;
    EXPECT_EQ(spanText.find("Dec 21", 1), std::string::npos) << "the end's day is the start's";
    EXPECT_NE(spanText.find("\u2013"), std::string::npos);

    // A cell of another class is left alone.
    byType.at(Kind::duration)->configure(projectCell, design, input.context);
    EXPECT_EQ(project->presentation().title, "No Project");
}

TEST_F(ReportColumnTest, AttributesNameTheShownColumnsAndRecords)
{
    ReportColumnGrouping grouping({ { Kind::title, Kind::project }, { ActivityType::taskActivity } });
    auto attributes = grouping.attributesForAnalyticsEvents();
    EXPECT_EQ(attributes.at("columns"), "project,title,duration");
    EXPECT_EQ(attributes.at("column_notes"), "false");
    EXPECT_EQ(attributes.at("column_duration"), "true");
    EXPECT_EQ(attributes.at("includesAppActivities"), "false");
    EXPECT_EQ(grouping.columnIdentifiers(), (std::vector<std::string> { "report_project", "report_title", "report_duration" }));
}

}

#include "kit/charts/LineChartView.h"

#include <gtest/gtest.h>

#include <limits>

#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using kit::Point;
using namespace kit::charts;

class LineChartViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

TEST_F(LineChartViewTest, PointsNearAnEntryHighlightIt)
{
    auto chart = LineChartView::make({ 0, 0, 200, 100 });
    chart->setMinOffset(0);
    chart->legend().enabled = false;
    chart->xAxis()->setEnabled(false);
    chart->leftAxis()->setEnabled(false);
    chart->rightAxis()->setEnabled(false);
    chart->leftAxis()->setAxisMinimum(0);
    chart->leftAxis()->setAxisMaximum(10);
    chart->setExtraLeftOffset(20);
    chart->setExtraRightOffset(20);
    auto entries = std::vector<std::shared_ptr<ChartDataEntry>> { std::make_shared<ChartDataEntry>(0, 5), std::make_shared<ChartDataEntry>(1, 10),
        std::make_shared<ChartDataEntry>(2, std::numeric_limits<double>::quiet_NaN()), std::make_shared<ChartDataEntry>(4, 0) };
    auto set = LineChartDataSet::make(entries, "Score");
    set->setDrawCirclesEnabled(false);
    chart->setData(LineChartData::make({ set }));

    // x 0 to 4 over the 160 points between the extra offsets.
    EXPECT_EQ(chart->contentRect(), kit::Rect(20, 0, 160, 100));
    EXPECT_EQ(chart->pixelForValues(1, 10), (Point { 60, 0 }));
    struct Case {
        char const* name;
        Point point;
        std::optional<double> x;
    };
    Case const cases[] = {
        { "on the first entry", { 21, 52 }, 0.0 },
        { "near the top entry", { 64, 6 }, 1.0 },
        { "where the absent entry would be", { 100, 50 }, std::nullopt },
        { "far from every entry", { 140, 20 }, std::nullopt },
        { "on the last entry, at the plot's edge", { 178, 99 }, 4.0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto highlight = chart->highlightAtPoint(c.point);
        ASSERT_EQ(highlight.has_value(), c.x.has_value());
        if (highlight) {
            EXPECT_EQ(highlight->x, *c.x);
        }
    }
}

}

#include "kit/charts/LineChartView.h"

#include <gtest/gtest.h>

#include <limits>

#include "ChartImageSupport.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using kit::Point;
using namespace kit::charts;

class LineChartViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;

    // 200 x 100 points, no axes, legend or margins; values 0 to 10 from the bottom to the top.
    static std::shared_ptr<LineChartView> barePlot()
    {
        auto chart = LineChartView::make({ 0, 0, 200, 100 });
        chart->setMinOffset(0);
        chart->legend().enabled = false;
        chart->xAxis()->setEnabled(false);
        chart->leftAxis()->setEnabled(false);
        chart->rightAxis()->setEnabled(false);
        chart->leftAxis()->setAxisMinimum(0);
        chart->leftAxis()->setAxisMaximum(10);
        return chart;
    }
};

TEST_F(LineChartViewTest, PointsNearAnEntryHighlightIt)
{
    auto chart = barePlot();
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

TEST_F(LineChartViewTest, ALineRunsThroughThePresentEntriesInXOrderWithCirclesWhenAsked)
{
    using namespace kit::charts::testing;
    auto chart = barePlot();
    // Given out of order: the line goes (0, 100) -> (100, 0) -> (200, 100), through no NaN.
    auto entries = std::vector<std::shared_ptr<ChartDataEntry>> { std::make_shared<ChartDataEntry>(2, 0),
        std::make_shared<ChartDataEntry>(0, 0), std::make_shared<ChartDataEntry>(1.5, std::numeric_limits<double>::quiet_NaN()),
        std::make_shared<ChartDataEntry>(1, 10) };
    auto set = LineChartDataSet::make(entries, "Score");
    set->setColor(kit::Color::rgb(1, 0, 0));
    set->setLineWidth(4);
    set->setDrawCirclesEnabled(false);
    set->setDrawValuesEnabled(false);
    chart->setData(LineChartData::make({ set }));

    auto image = chartImage(*chart);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 50, 50 }), opaque(255, 0, 0))) << "on the rising line";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 150, 50 }), opaque(255, 0, 0))) << "on the falling line";
    EXPECT_EQ(pixelAtPoint(image, { 100, 90 }), kTransparent) << "no line to the absent entry or straight across";
    EXPECT_EQ(pixelAtPoint(image, { 56, 50 }), kTransparent);

    set->setDrawCirclesEnabled(true);
    chart->highlightValue(1, 0);
    // At scale 2 the highlight's lines, one point wide, cover whole pixels.
    image = chartImage(*chart, 2);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 103, 3 }), opaque(255, 0, 0))) << "the circle at the top entry";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 100.2, 60 }), opaque(255, 187, 115))) << "the highlight's vertical line";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 20, 0.2 }), opaque(255, 187, 115))) << "its horizontal line";
}

}

#include "kit/charts/BarChartView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "ChartImageSupport.h"
#include "kit/charts/ChartText.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Describe.h"

namespace {

using kit::Point;
using kit::Rect;
using namespace kit::charts;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A chart whose plot is its whole frame: no labels, no legend, no margins, values from -20
// to 80 over 100 points, so that one unit of value is one point.
std::shared_ptr<BarChartView> barePlot(Rect frame)
{
    auto chart = BarChartView::make(frame);
    chart->setMinOffset(0);
    chart->legend().enabled = false;
    for (auto const& axis : { std::static_pointer_cast<AxisBase>(chart->xAxis()),
             std::static_pointer_cast<AxisBase>(chart->leftAxis()), std::static_pointer_cast<AxisBase>(chart->rightAxis()) })
        axis->setDrawLabelsEnabled(false);
    chart->leftAxis()->setAxisMinimum(-20);
    chart->leftAxis()->setAxisMaximum(80);
    chart->rightAxis()->setAxisMinimum(-20);
    chart->rightAxis()->setAxisMaximum(80);
    return chart;
}

class BarChartViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;

    // Two stacked bars at x 0 and 1, half a unit wide, over 150 points of width: the x axis
    // spans -0.25 to 1.25, so bar 0 covers x 0-50 and bar 1 x 100-150.
    std::shared_ptr<BarChartView> stackedChart()
    {
        auto chart = barePlot({ 0, 0, 150, 100 });
        auto set = BarChartDataSet::make({ BarChartDataEntry::stacked(0, { 20, 30 }), BarChartDataEntry::stacked(1, { 40, -10, kNaN }) }, "Time");
        set->setStackLabels({ "Work", "Play", "Rest" });
        auto data = BarChartData::make({ set });
        data->setBarWidth(0.5);
        chart->setData(data);
        return chart;
    }
};

TEST_F(BarChartViewTest, PointsOverStackedBarsGiveTheEntryAndPartUnderThem)
{
    auto chart = stackedChart();
    ASSERT_EQ(chart->contentRect(), Rect(0, 0, 150, 100));
    // Value v lies at y = 80 - v (flipped view: y grows downwards, zero at 80).
    struct Case {
        char const* name;
        Point point;
        std::optional<double> x;
        int stackIndex = -1;
    };
    Case const cases[] = {
        { "first part of bar 0", { 25, 70 }, 0.0, 0 },
        { "second part of bar 0", { 25, 40 }, 0.0, 1 },
        { "just inside the top of bar 0", { 25, 30.5 }, 0.0, 1 },
        { "above bar 0", { 25, 20 }, std::nullopt },
        { "below zero under bar 0", { 25, 85 }, std::nullopt },
        { "between the bars", { 75, 70 }, std::nullopt },
        { "positive part of bar 1", { 125, 50 }, 1.0, 0 },
        { "negative part of bar 1", { 125, 85 }, 1.0, 1 },
        { "under the negative part of bar 1", { 125, 95 }, std::nullopt },
        { "left of everything", { -5, 70 }, std::nullopt },
        { "right edge of bar 1", { 150, 50 }, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto highlight = chart->highlightAtPoint(c.point);
        ASSERT_EQ(highlight.has_value(), c.x.has_value());
        if (!highlight)
            continue;
        EXPECT_EQ(highlight->x, *c.x);
        EXPECT_EQ(highlight->stackIndex, c.stackIndex);
        EXPECT_EQ(highlight->dataSetIndex, 0);
    }
}

TEST_F(BarChartViewTest, NoPointOutsideTheBarsHitsAnything)
{
    auto chart = stackedChart();
    auto layouts = chart->barLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    int hits = 0;
    for (double x = -10; x <= 160; x += 2.5) {
        for (double y = -10; y <= 110; y += 2.5) {
            Point point { x, y };
            auto highlight = chart->highlightAtPoint(point);
            bool insideSomePart = false;
            for (auto const& layout : layouts) {
                for (auto const& part : layout.parts)
                    insideSomePart = insideSomePart || part.contains(point);
            }
            ASSERT_EQ(highlight.has_value(), insideSomePart) << "at " << x << ", " << y;
            if (!highlight)
                continue;
            ++hits;
            auto const& layout = layouts[highlight->x == 0 ? 0 : 1];
            EXPECT_TRUE(layout.parts[static_cast<std::size_t>(highlight->stackIndex)].contains(point));
        }
    }
    EXPECT_GT(hits, 100);
}

TEST_F(BarChartViewTest, StackedPartsStackFromZeroAndAbsentPartsTakeNoRoom)
{
    auto chart = stackedChart();
    auto layouts = chart->barLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(layouts[0].bounds, Rect(0, 30, 50, 50));
    EXPECT_EQ(layouts[0].parts, (std::vector<Rect> { { 0, 60, 50, 20 }, { 0, 30, 50, 30 } }));
    EXPECT_EQ(layouts[1].bounds, Rect(100, 40, 50, 50));
    ASSERT_EQ(layouts[1].parts.size(), 3u);
    EXPECT_EQ(layouts[1].parts[1], Rect(100, 80, 50, 10));
    EXPECT_EQ(layouts[1].parts[2].height(), 0);
    auto bar = chart->barData()->dataSet(0);
    EXPECT_EQ(chart->barBounds(*std::static_pointer_cast<BarChartDataEntry>(bar->entry(1))), Rect(100, 40, 50, 50));
    EXPECT_EQ(chart->barBounds(*BarChartDataEntry::make(0, 1)), std::nullopt);
}

TEST_F(BarChartViewTest, BarsBeyondTheAxisRangeStayInsideThePlot)
{
    auto chart = barePlot({ 0, 0, 100, 100 });
    chart->setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, 500), BarChartDataEntry::make(1, -300),
        BarChartDataEntry::make(kNaN, 5), BarChartDataEntry::make(2, std::numeric_limits<double>::infinity()) }) }));
    auto layouts = chart->barLayouts();
    ASSERT_EQ(layouts.size(), 2u) << "the NaN x and the infinite value are absent";
    Rect plot = chart->contentRect();
    for (auto const& layout : layouts) {
        EXPECT_GE(layout.bounds.minY(), plot.minY());
        EXPECT_LE(layout.bounds.maxY(), plot.maxY());
        EXPECT_GE(layout.bounds.minX(), plot.minX());
        EXPECT_LE(layout.bounds.maxX(), plot.maxX());
    }
}

TEST_F(BarChartViewTest, ThePlotLiesInsideTheAxisLabels)
{
    auto chart = BarChartView::make({ 0, 0, 300, 200 });
    chart->legend().enabled = false;
    chart->xAxis()->setLabelPosition(XAxisLabelPosition::Bottom);
    chart->rightAxis()->setEnabled(false);
    chart->leftAxis()->setAxisMinimum(0);
    chart->leftAxis()->setAxisMaximum(100);
    chart->setExtraBottomOffset(2);
    chart->setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, 40), BarChartDataEntry::make(1, 90) }) }));

    Rect plot = chart->contentRect();
    // Left labels 0, 20, ... 100: the widest is "100".
    EXPECT_EQ(chart->leftAxis()->entries(), (std::vector<double> { 0, 20, 40, 60, 80, 100 }));
    double leftLabels = ChartText::size("100", kit::Font::systemFont(10)).width;
    double xLabels = ChartText::size("100", kit::Font::systemFont(10)).height;
    EXPECT_DOUBLE_EQ(plot.minX(), 10 + leftLabels + 5);
    EXPECT_DOUBLE_EQ(plot.minY(), 10);
    EXPECT_DOUBLE_EQ(plot.maxX(), 300 - 10);
    EXPECT_DOUBLE_EQ(plot.maxY(), 200 - 10 - 2 - xLabels - 5);
    // The bar of 90 reaches nine tenths of the way up from the plot's bottom.
    auto layouts = chart->barLayouts();
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_DOUBLE_EQ(layouts[1].bounds.minY(), plot.maxY() - 0.9 * plot.height());
    EXPECT_DOUBLE_EQ(layouts[1].bounds.maxY(), plot.maxY());
}

TEST_F(BarChartViewTest, AChartWithoutEntriesShowsItsNoDataText)
{
    auto chart = barePlot({ 0, 0, 100, 100 });
    chart->setNoDataText("Nothing tracked");
    EXPECT_TRUE(chart->isEmpty());
    chart->setData(BarChartData::make({ BarChartDataSet::make({}) }));
    EXPECT_TRUE(chart->isEmpty());
    EXPECT_TRUE(chart->barLayouts().empty());
    EXPECT_EQ(chart->highlightAtPoint({ 50, 50 }), std::nullopt);
    EXPECT_EQ(kit::describe(*chart), "BarChartView noData=\"Nothing tracked\"\n");

    chart->setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, kNaN) }) }));
    EXPECT_TRUE(chart->isEmpty()) << "only absent values";
    chart->setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, 3) }) }));
    EXPECT_EQ(kit::describe(*chart), "BarChartView entries=1\n");
}

TEST_F(BarChartViewTest, SmallChartGranularityLabelsOnlyTheFirstAndLastEntry)
{
    auto chart = BarChartView::make({ 0, 0, 300, 100 });
    std::vector<std::shared_ptr<BarChartDataEntry>> entries;
    for (int i = 0; i < 7; ++i)
        entries.push_back(BarChartDataEntry::make(i, i + 1));
    chart->setData(BarChartData::make({ BarChartDataSet::make(entries) }));
    chart->xAxis()->setGranularity(6);
    chart->contentRect();
    EXPECT_EQ(chart->xAxis()->entries(), (std::vector<double> { 0, 6 }));
    chart->xAxis()->setGranularity(0);
    EXPECT_FALSE(chart->xAxis()->isGranularityEnabled());
}

TEST_F(BarChartViewTest, AResetMaximumFollowsTheDataAgain)
{
    auto chart = barePlot({ 0, 0, 100, 100 });
    chart->leftAxis()->resetCustomAxisMinimum();
    chart->leftAxis()->setAxisMinimum(0);
    chart->leftAxis()->setAxisMaximum(1);
    chart->setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, 50) }) }));
    chart->contentRect();
    EXPECT_EQ(chart->leftAxis()->computedMaximum(), 1);
    chart->leftAxis()->resetCustomAxisMaximum();
    chart->contentRect();
    EXPECT_DOUBLE_EQ(chart->leftAxis()->computedMaximum(), 55) << "the data and a tenth of room";
}

TEST_F(BarChartViewTest, DescribeDataPrintsSetsAndEntries)
{
    auto chart = stackedChart();
    chart->barData()->dataSet(0)->setColors({ kit::Color::rgb(1, 0, 0), kit::Color::rgb(0, 0, 1) });
    chart->barData()->setDrawValues(false);
    EXPECT_EQ(chart->describeData(),
        "BarChartData\n"
        "  BarChartDataSet \"Time\" entries=2 colors=#FF0000FF,#0000FFFF novalues stacks=[\"Work\", \"Play\", \"Rest\"]\n"
        "    x=0 y=50 stack=[20, 30]\n"
        "    x=1 y=30 stack=[40, -10, nan]\n");
}

TEST_F(BarChartViewTest, EachPartOfAStackedBarIsDrawnInItsColourAndTheHighlightDarkensItsPart)
{
    using namespace kit::charts::testing;
    auto chart = stackedChart();
    auto set = chart->data()->dataSet(0);
    set->setColors({ kit::Color::rgb(1, 0, 0), kit::Color::rgb(0, 1, 0), kit::Color::rgb(0, 0, 1) });
    chart->data()->setDrawValues(false);
    for (auto const& axis : { std::static_pointer_cast<AxisBase>(chart->xAxis()),
             std::static_pointer_cast<AxisBase>(chart->leftAxis()), std::static_pointer_cast<AxisBase>(chart->rightAxis()) }) {
        axis->setDrawGridLinesEnabled(false);
        axis->setDrawAxisLineEnabled(false);
    }
    // Zero lies at y 80: bar 0 is 20 (y 60-80) then 30 (30-60); bar 1 is 40 (40-80) then -10 (80-90).
    struct Case {
        char const* name;
        Point point;
        kit::Image::Pixel pixel;
    };
    Case const cases[] = {
        { "first part of bar 0", { 25, 70 }, opaque(255, 0, 0) },
        { "second part of bar 0", { 25, 45 }, opaque(0, 255, 0) },
        { "above bar 0", { 25, 20 }, kTransparent },
        { "between the bars", { 75, 50 }, kTransparent },
        { "first part of bar 1", { 125, 60 }, opaque(255, 0, 0) },
        { "negative part of bar 1, below zero", { 125, 85 }, opaque(0, 255, 0) },
        { "below bar 1", { 125, 95 }, kTransparent },
    };
    auto image = chartImage(*chart);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(pixelNear(pixelAtPoint(image, c.point), c.pixel));
    }

    chart->highlightValue(0, 0, 1);
    image = chartImage(*chart);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 25, 45 }), opaque(0, 135, 0))) << "black at 120 of 255 over green";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 25, 70 }), opaque(255, 0, 0))) << "the other part stays";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 125, 60 }), opaque(255, 0, 0)));
}

TEST_F(BarChartViewTest, GridAxisLinesAndTheZeroLineAreDrawnWhereTheAxesSayAndNotWhenTurnedOff)
{
    using namespace kit::charts::testing;
    auto chart = barePlot({ 0, 0, 150, 100 });
    chart->setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, 10) }) }));
    chart->data()->setDrawValues(false);
    chart->xAxis()->setDrawGridLinesEnabled(false);
    chart->xAxis()->setDrawAxisLineEnabled(false);
    chart->rightAxis()->setEnabled(false);
    chart->leftAxis()->setDrawAxisLineEnabled(false);
    chart->leftAxis()->setGridColor(kit::Color::rgb(0, 0, 1));
    chart->leftAxis()->setDrawZeroLineEnabled(true);
    chart->leftAxis()->setZeroLineColor(kit::Color::rgb(1, 0, 0));
    auto const& entries = chart->leftAxis()->entries();
    chart->contentRect();
    ASSERT_FALSE(entries.empty());
    // At scale 2 a grid line half a point wide covers half of the pixels on either side of its value.
    auto image = chartImage(*chart, 2);
    double gridY = 80 - 60;
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 140, gridY - 0.1 }), { 0, 0, 128, 128 })) << "the grid line at 60";
    EXPECT_EQ(pixelAtPoint(image, { 140, gridY - 0.6 }), kTransparent);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 140, 80.1 }), opaque(255, 0, 0))) << "the zero line over the grid";

    chart->leftAxis()->setDrawGridLinesEnabled(false);
    chart->leftAxis()->setDrawZeroLineEnabled(false);
    image = chartImage(*chart, 2);
    EXPECT_EQ(pixelAtPoint(image, { 140, gridY - 0.1 }), kTransparent);
    EXPECT_EQ(pixelAtPoint(image, { 140, 80.1 }), kTransparent);
}

class FixedLabel : public AxisValueFormatter {
public:
    explicit FixedLabel(std::string text) : m_text(std::move(text)) { }
    std::string stringForValue(double, AxisBase const*) const override { return m_text; }

private:
    std::string m_text;
};

TEST_F(BarChartViewTest, AxisLabelsAreDrawnBelowThePlotEvenFromInvalidText)
{
    using namespace kit::charts::testing;
    auto chart = BarChartView::make({ 0, 0, 200, 100 });
    chart->legend().enabled = false;
    chart->leftAxis()->setEnabled(false);
    chart->rightAxis()->setEnabled(false);
    chart->xAxis()->setLabelPosition(XAxisLabelPosition::Bottom);
    chart->xAxis()->setGranularity(1);
    chart->xAxis()->setDrawGridLinesEnabled(false);
    chart->xAxis()->setDrawAxisLineEnabled(false);
    auto set = BarChartDataSet::make({ BarChartDataEntry::make(0, 1), BarChartDataEntry::make(1, 2) });
    set->setColor(kit::Color::clear());
    set->setDrawValuesEnabled(false);
    chart->setData(BarChartData::make({ set }));
    Rect plot = chart->contentRect();
    auto inkBelowThePlot = [&](kit::Image const& image) {
        int count = 0;
        for (int y = static_cast<int>(plot.maxY()) + 2; y < 100; ++y) {
            for (int x = 0; x < 200; ++x)
                count += image.pixelAt(x, y).alpha != 0;
        }
        return count;
    };
    chart->xAxis()->setDrawLabelsEnabled(false);
    EXPECT_EQ(inkBelowThePlot(chartImage(*chart)), 0);
    for (std::string label : { "Mon", "\xff\xfe" "Bad\xc3" }) {
        SCOPED_TRACE(label);
        chart->xAxis()->setDrawLabelsEnabled(true);
        chart->xAxis()->setValueFormatter(std::make_shared<FixedLabel>(label));
        EXPECT_GT(inkBelowThePlot(chartImage(*chart)), 20);
    }
}

TEST_F(BarChartViewTest, TheHoverAnchorOfABarLiesOnTheDrawnBar)
{
    using namespace kit::charts::testing;
    auto chart = stackedChart();
    chart->data()->dataSet(0)->setColor(kit::Color::rgb(1, 0, 0));
    chart->data()->setDrawValues(false);
    chart->xAxis()->setEnabled(false);
    chart->leftAxis()->setEnabled(false);
    chart->rightAxis()->setEnabled(false);
    auto image = chartImage(*chart);
    for (auto const& layout : chart->barLayouts()) {
        auto bounds = chart->barBounds(*layout.entry);
        ASSERT_TRUE(bounds);
        Point inside { bounds->minX() + bounds->width() / 2, bounds->minY() + 1 };
        EXPECT_TRUE(pixelNear(pixelAtPoint(image, inside), opaque(255, 0, 0)));
        EXPECT_EQ(pixelAtPoint(image, { inside.x, bounds->minY() - 1 }).red, 0) << "nothing of the bar above its bounds";
    }
}

TEST_F(BarChartViewTest, AnEntrysIconSitsAboveItsBarAndItsValue)
{
    using namespace kit::charts::testing;
    auto chart = barePlot({ 0, 0, 150, 100 });
    auto entry = BarChartDataEntry::make(0, 40);
    entry->setIcon(filledImage({ 10, 10 }, kit::Color::rgb(1, 0, 0)));
    auto set = BarChartDataSet::make({ entry, BarChartDataEntry::make(1, 20) });
    set->setColor(kit::Color::rgb(0, 0, 1));
    set->setDrawValuesEnabled(false);
    chart->setData(BarChartData::make({ set }));
    for (auto const& axis : { std::static_pointer_cast<AxisBase>(chart->xAxis()), std::static_pointer_cast<AxisBase>(chart->leftAxis()) }) {
        axis->setDrawGridLinesEnabled(false);
        axis->setDrawAxisLineEnabled(false);
    }
    // The bar of 40 reaches up to y 40; the icon's centre is 4.5 + 5 points above it.
    Rect bar = *chart->barBounds(*entry);
    Point iconCenter { bar.minX() + bar.width() / 2, bar.minY() - 9.5 };
    auto image = chartImage(*chart);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, iconCenter), opaque(255, 0, 0)));
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { iconCenter.x, bar.minY() + 1 }), opaque(0, 0, 255)));

    set->setDrawValuesEnabled(true);
    double valueHeight = ChartText::size("0", set->valueFont()).height;
    image = chartImage(*chart);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { iconCenter.x, iconCenter.y - valueHeight }), opaque(255, 0, 0))) << "above the value";
}

}

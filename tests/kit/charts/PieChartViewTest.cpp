#include "kit/charts/PieChartView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

#include "ChartImageSupport.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using kit::Point;
using namespace kit::charts;

double angleOf(Point point, Point center)
{
    double degrees = std::atan2(point.y - center.y, point.x - center.x) * 180 / std::numbers::pi;
    return degrees < 0 ? degrees + 360 : degrees;
}

double normalized(double degrees)
{
    double value = std::fmod(degrees, 360.0);
    return value < 0 ? value + 360 : value;
}

class PieChartViewTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;

    std::shared_ptr<PieChartView> pie(std::vector<double> values)
    {
        auto view = PieChartView::make({ 0, 0, 300, 200 });
        view->legend().enabled = false;
        std::vector<std::shared_ptr<PieChartDataEntry>> entries;
        for (double value : values)
            entries.push_back(PieChartDataEntry::make(value, "slice"));
        view->setData(PieChartData::make(PieChartDataSet::make(entries)));
        return view;
    }
};

TEST_F(PieChartViewTest, AHighlightsMarkerLiesOnItsSlicesMiddleAngle)
{
    for (bool hole : { true, false }) {
        SCOPED_TRACE(hole ? "ring" : "full pie");
        auto view = pie({ 1, 2, 3, 6 });
        view->setDrawHoleEnabled(hole);
        view->setHoleRadiusPercent(0.42);
        Point center = view->centerCircleBox();
        EXPECT_EQ(center, (Point { 150, 100 }));
        EXPECT_EQ(view->radius(), 100);
        auto slices = view->slices();
        ASSERT_EQ(slices.size(), 4u);
        EXPECT_DOUBLE_EQ(slices[0].startAngle, 270) << "the first slice starts straight up";
        EXPECT_DOUBLE_EQ(slices[3].sweepAngle, 180);
        for (auto const& slice : slices) {
            Highlight highlight;
            highlight.x = static_cast<double>(slice.entryIndex);
            auto marker = view->markerPosition(highlight);
            ASSERT_TRUE(marker);
            EXPECT_NEAR(angleOf(*marker, center), normalized(slice.middleAngle()), 1e-9);
            double distance = std::hypot(marker->x - center.x, marker->y - center.y);
            EXPECT_NEAR(distance, hole ? 71 : 100.0 * 2 / 3, 1e-9);
            auto hit = view->highlightAtPoint(*marker);
            ASSERT_TRUE(hit) << "the marker is on its own slice";
            EXPECT_EQ(hit->x, highlight.x);
        }
    }
}

TEST_F(PieChartViewTest, HitTestsFindTheSliceUnderThePoint)
{
    auto view = pie({ 1, 1, 2 });
    // Slices clockwise from the top: 0 over the upper right, 1 the lower right, 2 the left half.
    struct Case {
        char const* name;
        Point point;
        std::optional<double> slice;
    };
    Case const cases[] = {
        { "upper right", { 200, 60 }, 0.0 },
        { "lower right", { 200, 140 }, 1.0 },
        { "left", { 90, 100 }, 2.0 },
        { "in the hole", { 160, 95 }, std::nullopt },
        { "outside the circle", { 290, 10 }, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = view->highlightAtPoint(c.point);
        ASSERT_EQ(hit.has_value(), c.slice.has_value());
        if (hit) {
            EXPECT_EQ(hit->x, *c.slice);
        }
    }
    EXPECT_EQ(view->pieData()->entryForHighlight(*view->highlightAtPoint({ 90, 100 })), view->pieData()->pieDataSet()->entry(2));
    for (double x : { 3.0, -1.0, 1e300, std::numeric_limits<double>::quiet_NaN() }) {
        view->highlightValue(x, 0);
        EXPECT_FALSE(view->valuesToHighlight()) << "no slice " << x;
    }
    view->highlightValue(1, 0);
    EXPECT_TRUE(view->valuesToHighlight());
}

TEST_F(PieChartViewTest, NegativeAndAbsentValuesGetNoSlice)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    auto view = pie({ -5, 3, nan, 1, std::numeric_limits<double>::infinity() });
    auto slices = view->slices();
    ASSERT_EQ(slices.size(), 2u);
    EXPECT_EQ(slices[0].entryIndex, 1u);
    EXPECT_DOUBLE_EQ(slices[0].sweepAngle, 270);
    EXPECT_EQ(slices[1].entryIndex, 3u);
    EXPECT_DOUBLE_EQ(view->pieData()->yValueSum(), -1) << "the data's own sum of present values";
    Highlight onNegative;
    onNegative.x = 0;
    EXPECT_EQ(view->markerPosition(onNegative), std::nullopt);

    auto onlyNegative = pie({ -1, -2 });
    EXPECT_TRUE(onlyNegative->slices().empty());
    EXPECT_EQ(onlyNegative->highlightAtPoint({ 200, 60 }), std::nullopt);
}

TEST_F(PieChartViewTest, WithoutDataThePieShowsItsNoDataText)
{
    auto view = PieChartView::make({ 0, 0, 100, 100 });
    EXPECT_TRUE(view->isEmpty());
    view->setData(PieChartData::make(PieChartDataSet::make({})));
    EXPECT_TRUE(view->isEmpty());
    EXPECT_TRUE(view->slices().empty());
    EXPECT_EQ(view->highlightAtPoint({ 50, 20 }), std::nullopt);
}

TEST_F(PieChartViewTest, SlicesAreDrawnAroundTheHoleInTheirColours)
{
    using namespace kit::charts::testing;
    auto view = pie({ 1, 1, 2 });
    auto set = view->pieData()->pieDataSet();
    set->setColors({ kit::Color::rgb(1, 0, 0), kit::Color::rgb(0, 1, 0), kit::Color::rgb(0, 0, 1) });
    set->setDrawValuesEnabled(false);
    view->setDrawEntryLabelsEnabled(false);
    // Centre (150, 100), radius 100, hole 50, transparent circle to 55.
    struct Case {
        char const* name;
        Point point;
        kit::Image::Pixel pixel;
    };
    Case const cases[] = {
        { "slice 0, upper right", { 210, 40 }, opaque(255, 0, 0) },
        { "slice 1, lower right", { 210, 160 }, opaque(0, 255, 0) },
        { "slice 2, left", { 70, 100 }, opaque(0, 0, 255) },
        { "the hole", { 150, 100 }, opaque(255, 255, 255) },
        { "the transparent circle over slice 2", { 97, 100 }, opaque(105, 105, 255) },
        { "outside the pie", { 20, 20 }, kTransparent },
    };
    auto image = chartImage(*view);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(pixelNear(pixelAtPoint(image, c.point), c.pixel));
    }

    view->setHoleColor(kit::Color::clear());
    view->setTransparentCircleRadiusPercent(0);
    view->highlightValue(2, 0);
    image = chartImage(*view);
    EXPECT_EQ(pixelAtPoint(image, { 150, 100 }), kTransparent) << "a clear hole shows what lies below";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 70, 100 }), opaque(0, 0, 135))) << "the highlighted slice darkened";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 97, 100 }), opaque(0, 0, 135))) << "no transparent circle";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 210, 40 }), opaque(255, 0, 0)));
    auto marker = view->markerPosition(view->highlighted().front());
    ASSERT_TRUE(marker);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, *marker), opaque(0, 0, 135))) << "the hover anchor lies on the drawn slice";

    view->setDrawHoleEnabled(false);
    view->highlightValue(std::nullopt);
    image = chartImage(*view);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { 149, 101 }), opaque(0, 0, 255))) << "without a hole the slices meet at the centre";
}

TEST_F(PieChartViewTest, SliceSpaceLeavesAGapBetweenSlices)
{
    using namespace kit::charts::testing;
    auto view = pie({ 1, 1, 2 });
    view->pieData()->pieDataSet()->setDrawValuesEnabled(false);
    view->setDrawEntryLabelsEnabled(false);
    // Slices 0 and 1 meet on the horizontal through the centre, right of it.
    Point border { 230, 100 };
    EXPECT_NE(pixelAtPoint(chartImage(*view), border).alpha, 0);
    view->pieData()->pieDataSet()->setSliceSpace(10);
    EXPECT_EQ(pixelAtPoint(chartImage(*view), border), kit::charts::testing::kTransparent);
}

TEST_F(PieChartViewTest, EntryIconsAreDrawnInTheirSizeOnTheirSlicesWhenTheSetDrawsIcons)
{
    using namespace kit::charts::testing;
    auto view = pie({ 1, 1, 2 });
    auto set = view->pieData()->pieDataSet();
    set->setColor(kit::Color::rgb(0, 0, 1));
    set->setDrawValuesEnabled(false);
    view->setDrawEntryLabelsEnabled(false);
    auto red = filledImage({ 12, 12 }, kit::Color::rgb(1, 0, 0), 2);
    set->pieEntry(2)->setIcon(red);
    set->pieEntry(1)->setIcon(red.withSize({ 0, 0 }));
    Highlight left;
    left.x = 2;
    Highlight lowerRight;
    lowerRight.x = 1;
    Point marker = *view->markerPosition(left);
    Point hidden = *view->markerPosition(lowerRight);

    auto image = chartImage(*view);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, marker), opaque(255, 0, 0)));
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { marker.x + 5, marker.y - 5 }), opaque(255, 0, 0))) << "12 points wide";
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { marker.x + 7, marker.y }), opaque(0, 0, 255)));
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, hidden), opaque(0, 0, 255))) << "an icon of size 0 stays invisible";

    set->setDrawIconsEnabled(false);
    EXPECT_TRUE(pixelNear(pixelAtPoint(chartImage(*view), marker), opaque(0, 0, 255)));
}

}

#include "kit/charts/ShareableChartImage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>

#include "ChartImageSupport.h"
#include "kit/charts/BarChartView.h"
#include "kit/charts/ChartText.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using kit::Rect;
using namespace kit::charts;
using namespace kit::charts::testing;

class ShareableChartImageTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;

    // One red bar that fills its plot from the top to the bottom, inside the plot's insets.
    std::shared_ptr<BarChartView> chart(double leftInset, double topInset)
    {
        auto view = BarChartView::make({ 5, 7, 300, 200 });
        view->setMinOffset(0);
        view->setExtraLeftOffset(leftInset);
        view->setExtraTopOffset(topInset);
        view->legend().enabled = false;
        view->xAxis()->setEnabled(false);
        view->leftAxis()->setEnabled(false);
        view->rightAxis()->setEnabled(false);
        view->leftAxis()->setAxisMinimum(0);
        view->leftAxis()->setAxisMaximum(10);
        auto set = BarChartDataSet::make({ BarChartDataEntry::make(0, 10) });
        set->setColor(kit::Color::rgb(1, 0, 0));
        set->setDrawValuesEnabled(false);
        auto data = BarChartData::make({ set });
        data->setBarWidth(1);
        view->setData(data);
        return view;
    }

    static kit::AttributedString line(std::string text)
    {
        kit::TextAttributes attributes;
        attributes.font = kit::Font::systemFont(12);
        attributes.foregroundColor = kit::Color::rgb(0.5, 0.5, 0.5);
        return kit::AttributedString(std::move(text), attributes);
    }
};

TEST_F(ShareableChartImageTest, AShareImageOfFourHundredByTwoHundredFortyPointsAtScaleThreeHasTwelveHundredBySevenHundredTwentyPixels)
{
    auto view = chart(0, 0);
    auto image = makeShareableChartImage(*view, line("Score by weekday"), line("Made with Movira"), line("example.org"), 400, 240, 3);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 1200);
    EXPECT_EQ(image->pixelHeight(), 720);
    EXPECT_EQ(image->size(), (kit::Size { 400, 240 }));
    EXPECT_EQ(image->scale(), 3);
    EXPECT_EQ(view->frame(), Rect(5, 7, 300, 200)) << "the chart has its former frame";
    EXPECT_EQ(view->drawingSize(), (kit::Size { 300, 200 }));
    EXPECT_EQ(pixelAtPoint(*image, { 1, 1 }), opaque(255, 255, 255)) << "on white";
}

TEST_F(ShareableChartImageTest, TheChartBandLiesBetweenTitleAndFooterWithMarginsFromThePlot)
{
    double titleHeight = ChartText::size(line("Title")).height;
    double footerHeight = ChartText::size(line("Made with Movira")).height;
    struct Case {
        char const* name;
        double leftInset, topInset;
        bool title, footer;
    };
    Case const cases[] = {
        { "nothing around the chart", 0, 0, false, false },
        { "title and footer, small insets", 4, 6, true, true },
        { "title and footer, wide insets", 40, 20, true, true },
        { "footer only", 0, 0, false, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = chart(c.leftInset, c.topInset);
        auto title = c.title ? std::optional(line("Title")) : std::nullopt;
        auto footer = c.footer ? std::optional(line("Made with Movira")) : std::nullopt;
        auto image = makeShareableChartImage(*view, title, footer, footer, 400, 240, 1);
        ASSERT_TRUE(image);
        double v = std::max(10.0, c.topInset);
        double top = c.title ? 2 * v + titleHeight : 0;
        double bottom = c.footer ? 2 * v + footerHeight : 0;
        // The bar fills the plot: from the band's top plus the top inset down to the band's bottom.
        double barTop = top + c.topInset;
        double barBottom = 240 - bottom;
        double x = c.leftInset + (400 - c.leftInset) / 2;
        EXPECT_EQ(pixelAtPoint(*image, { x, barTop + 0.5 }), opaque(255, 0, 0));
        EXPECT_EQ(pixelAtPoint(*image, { x, barBottom - 0.5 }), opaque(255, 0, 0));
        if (barTop >= 1) {
            EXPECT_EQ(pixelAtPoint(*image, { x, barTop - 0.5 }), opaque(255, 255, 255));
        }
        if (barBottom < 240) {
            EXPECT_EQ(pixelAtPoint(*image, { x, barBottom + 0.5 }), opaque(255, 255, 255));
        }
        EXPECT_EQ(view->frame(), Rect(5, 7, 300, 200));
    }
}

TEST_F(ShareableChartImageTest, SizesThatCannotBeABitmapGiveNoImage)
{
    auto view = chart(0, 0);
    double const nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(makeShareableChartImage(*view, std::nullopt, std::nullopt, std::nullopt, 400, 240, 0));
    EXPECT_FALSE(makeShareableChartImage(*view, std::nullopt, std::nullopt, std::nullopt, nan, 240, 3));
    EXPECT_FALSE(makeShareableChartImage(*view, std::nullopt, std::nullopt, std::nullopt, 400, 1e9, 3));
    EXPECT_EQ(view->frame(), Rect(5, 7, 300, 200));
}

// The leftmost and rightmost columns (in points) with a pixel that is not white, between two
// heights measured from the image's top.
std::pair<double, double> inkColumns(kit::Image const& image, double top, double bottom)
{
    double scale = image.scale();
    int first = image.pixelWidth();
    int last = -1;
    for (int y = static_cast<int>(top * scale); y < static_cast<int>(bottom * scale) && y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x) {
            if (image.pixelAt(x, y) != opaque(255, 255, 255)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
        }
    }
    return { first / scale, (last + 1) / scale };
}

TEST_F(ShareableChartImageTest, TitleAndLinesKeepTheMarginsOfThePlottingArea)
{
    for (double inset : { 4.0, 40.0 }) {
        SCOPED_TRACE(inset);
        double margin = std::max(10.0, inset);
        auto view = chart(inset, 0);
        auto image = makeShareableChartImage(*view, line("Title"), line("Made with Movira"), line("example.org"), 400, 240, 2);
        ASSERT_TRUE(image);
        double titleHeight = ChartText::size(line("Title")).height;
        double footerHeight = ChartText::size(line("Made with Movira")).height;
        auto [titleLeft, titleRight] = inkColumns(*image, 10, 10 + titleHeight);
        EXPECT_NEAR(titleLeft, margin, 1.5) << "the title starts at the margin";
        EXPECT_LT(titleRight, 200);
        auto [footerLeft, footerRight] = inkColumns(*image, 240 - 10 - footerHeight, 240 - 10);
        EXPECT_NEAR(footerLeft, margin, 1.5) << "the left line starts at the margin";
        EXPECT_NEAR(footerRight, 400 - margin, 1.5) << "the right line ends at the margin";
        EXPECT_EQ(inkColumns(*image, 0, 9.5).second, 0) << "nothing above the title";
    }
}

}

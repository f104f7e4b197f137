#include "kit/charts/ChartViewBase.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "kit/charts/BarChartView.h"
#include "ChartImageSupport.h"
#include "kit/charts/ChartText.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using kit::Point;
using kit::Rect;
using namespace kit::charts;

class RecordingDelegate : public ChartViewDelegate {
public:
    std::vector<std::string> calls;
    void chartValueSelected(ChartViewBase&, ChartDataEntry& entry, Highlight const& highlight) override
    {
        calls.push_back("selected x=" + std::to_string(static_cast<int>(entry.x())) + " stack=" + std::to_string(highlight.stackIndex));
    }
    void chartValueNothingSelected(ChartViewBase&) override { calls.push_back("nothing"); }
};

class ChartViewBaseTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();

    std::shared_ptr<BarChartView> chart()
    {
        auto view = BarChartView::make({ 0, 0, 200, 100 });
        view->setMinOffset(0);
        view->legend().enabled = false;
        view->xAxis()->setDrawLabelsEnabled(false);
        view->leftAxis()->setDrawLabelsEnabled(false);
        view->rightAxis()->setDrawLabelsEnabled(false);
        view->leftAxis()->setAxisMinimum(0);
        view->leftAxis()->setAxisMaximum(10);
        view->setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, 5), BarChartDataEntry::make(1, 10) }) }));
        view->setDelegate(delegate);
        return view;
    }

    // A click at a point of the view, as the window would deliver it.
    static void click(ChartViewBase& view, Point point)
    {
        Point inWindow = view.convertPointToView(point, nullptr);
        view.mouseDown(kit::Event::mouse(kit::EventType::LeftMouseDown, inWindow));
        view.mouseUp(kit::Event::mouse(kit::EventType::LeftMouseUp, inWindow));
    }
};

TEST_F(ChartViewBaseTest, AHighlightByCodeCallsTheDelegateOnlyWhenAsked)
{
    auto view = chart();
    view->highlightValue(1, 0, -1, false);
    ASSERT_EQ(view->highlighted().size(), 1u);
    EXPECT_EQ(view->highlighted()[0].x, 1);
    EXPECT_EQ(view->highlighted()[0].y, 10);
    view->highlightValue(std::nullopt, false);
    EXPECT_FALSE(view->valuesToHighlight());
    EXPECT_TRUE(delegate->calls.empty());

    view->highlightValue(0, 0, -1, true);
    view->highlightValue(7, 0, -1, true);
    view->highlightValue(0, 3, -1, true);
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "selected x=0 stack=-1", "nothing", "nothing" }));
    EXPECT_FALSE(view->valuesToHighlight()) << "a highlight of no entry clears";
}

TEST_F(ChartViewBaseTest, AClickHighlightsTheBarUnderThePointer)
{
    auto view = chart();
    // x spans -0.425 to 1.425 over 200 points; bar 1 is centred at 177, reaching y 0 to 100.
    click(*view, { 177, 50 });
    ASSERT_EQ(view->highlighted().size(), 1u);
    EXPECT_EQ(view->highlighted()[0].x, 1);
    EXPECT_EQ(view->highlighted()[0].drawPosition.y, 0) << "drawn at the top of the bar";
    click(*view, { 177, 50 });
    EXPECT_FALSE(view->valuesToHighlight()) << "a second click on it clears";
    click(*view, { 100, 50 });
    EXPECT_EQ(delegate->calls, (std::vector<std::string> { "selected x=1 stack=-1", "nothing", "nothing" }));

    view->setHighlightPerTapEnabled(false);
    click(*view, { 177, 50 });
    EXPECT_FALSE(view->valuesToHighlight());
    EXPECT_EQ(delegate->calls.size(), 3u);
}

TEST_F(ChartViewBaseTest, NewDataDropsTheHighlight)
{
    auto view = chart();
    view->highlightValue(1, 0);
    auto changes = view->dataChangeCount();
    view->setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, 1) }) }));
    EXPECT_FALSE(view->valuesToHighlight());
    EXPECT_EQ(view->dataChangeCount(), changes + 1);
}

TEST_F(ChartViewBaseTest, AFrameChangeGivesTheChartItsNewDrawingArea)
{
    auto view = chart();
    EXPECT_EQ(view->contentRect(), Rect(0, 0, 200, 100));
    view->setFrame({ 10, 10, 400, 300 });
    EXPECT_EQ(view->drawingSize(), (kit::Size { 400, 300 }));
    EXPECT_EQ(view->contentRect(), Rect(0, 0, 400, 300));
    EXPECT_EQ(view->barLayouts()[1].bounds.height(), 300);

    // Only a "frame" change of the chart itself gives it a new drawing area.
    auto other = BarChartView::make({ 0, 0, 10, 10 });
    view->observeValueForKeyPath("frame", other.get());
    view->observeValueForKeyPath("title", view.get());
    EXPECT_EQ(view->drawingSize(), (kit::Size { 400, 300 }));
    view->setFrameSize({ 100, 50 });
    EXPECT_EQ(view->drawingSize(), (kit::Size { 100, 50 }));
}

TEST_F(ChartViewBaseTest, TheLegendTakesRoomOnItsSide)
{
    auto view = chart();
    auto set = view->barData()->dataSet(0);
    set->setLabel("Hours");
    view->legend().enabled = true;
    Rect bottom = view->contentRect();
    double height = std::max(8.0, ChartText::size("Hours", kit::Font::systemFont(10)).height);
    EXPECT_DOUBLE_EQ(bottom.height(), 100 - height - 5);

    view->legend().orientation = Legend::Orientation::Vertical;
    view->legend().horizontalAlignment = Legend::HorizontalAlignment::Right;
    view->legend().verticalAlignment = Legend::VerticalAlignment::Top;
    Rect right = view->contentRect();
    double width = 8 + 3 + ChartText::size("Hours", kit::Font::systemFont(10)).width;
    EXPECT_DOUBLE_EQ(right.width(), 200 - width - 5);
    EXPECT_EQ(right.height(), 100);
    EXPECT_DOUBLE_EQ(view->legendRect().maxX(), 200);
}

TEST_F(ChartViewBaseTest, AnEmptyOrNonFiniteDrawingAreaDrawsNothing)
{
    double const nan = std::numeric_limits<double>::quiet_NaN();
    for (Rect frame : { Rect(0, 0, 0, 50), Rect(0, 0, -10, 50), Rect(0, 0, nan, 50), Rect(0, 0, 50, nan) }) {
        auto view = chart();
        view->setFrame(frame);
        auto image = kit::Image::drawn({ 20, 20 }, 1, [&](kit::GraphicsContext& context) {
            context.flip(20);
            view->drawChart(context);
        });
        ASSERT_TRUE(image);
        for (auto word : image->argbWords())
            ASSERT_EQ(word, 0u) << "frame " << frame.size.width << " x " << frame.size.height;
    }
}

TEST_F(ChartViewBaseTest, TheChartDrawsForItsFrameAndItsLegendFormsInTheirColours)
{
    using namespace kit::charts::testing;
    auto view = chart();
    auto set = view->barData()->dataSet(0);
    set->setColor(kit::Color::rgb(0, 0, 1));
    set->setLabel("Hours");
    set->setDrawValuesEnabled(false);
    view->xAxis()->setEnabled(false);
    view->leftAxis()->setEnabled(false);
    view->rightAxis()->setEnabled(false);
    view->legend().enabled = true;
    Rect legend = view->legendRect();
    auto image = chartImage(*view);
    EXPECT_EQ(image.pixelWidth(), 200);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { legend.minX() + 4, legend.minY() + legend.height() / 2 }), opaque(0, 0, 255)))
        << "the form of the data set";

    view->setFrameSize({ 400, 100 });
    image = chartImage(*view);
    EXPECT_EQ(image.pixelWidth(), 400);
    auto bar = view->barLayouts()[1].bounds;
    EXPECT_GT(bar.minX(), 200);
    EXPECT_TRUE(pixelNear(pixelAtPoint(image, { bar.minX() + bar.width() / 2, bar.maxY() - 2 }), opaque(0, 0, 255)))
        << "the second bar in the wider area";
}

TEST_F(ChartViewBaseTest, DynamicColoursFollowTheChartsAppearance)
{
    using namespace kit::charts::testing;
    auto view = chart();
    auto set = view->barData()->dataSet(0);
    set->setColor(kit::Color::textColor());
    set->setDrawValuesEnabled(false);
    Rect bar = view->barLayouts()[1].bounds;
    Point inside { bar.minX() + bar.width() / 2, bar.maxY() - 2 };
    view->setAppearance(kit::Appearance::aqua());
    EXPECT_TRUE(pixelNear(pixelAtPoint(chartImage(*view), inside), opaque(0, 0, 0)));
    view->setAppearance(kit::Appearance::darkAqua());
    EXPECT_TRUE(pixelNear(pixelAtPoint(chartImage(*view), inside), opaque(255, 255, 255)));
}

TEST_F(ChartViewBaseTest, ChangesOfDataHighlightOrFrameAskForTheChartToBeDrawnAgain)
{
    auto view = chart();
    struct Case {
        char const* name;
        std::function<void(BarChartView&)> change;
    };
    Case const cases[] = {
        { "new data", [](BarChartView& v) { v.setData(BarChartData::make({ BarChartDataSet::make({ BarChartDataEntry::make(0, 1) }) })); } },
        { "entries changed", [](BarChartView& v) { v.notifyDataSetChanged(); } },
        { "a highlight", [](BarChartView& v) { v.highlightValue(0, 0); } },
        { "no highlight", [](BarChartView& v) { v.highlightValue(std::nullopt); } },
        { "a new frame", [](BarChartView& v) { v.setFrameSize({ 120, 80 }); } },
        { "no data", [](BarChartView& v) { v.clear(); } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(view->renderedImage(1));
        EXPECT_FALSE(view->needsDisplay());
        c.change(*view);
        EXPECT_TRUE(view->needsDisplay());
    }
}

}

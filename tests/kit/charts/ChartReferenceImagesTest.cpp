// Charts as a reviewer sees them, compared with the images under tests/reference-images/charts.
// scripts/update-reference-images writes new references after a deliberate change of drawing.

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "ChartImageSupport.h"
#include "kit/charts/BarChartView.h"
#include "kit/charts/PieChartView.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/ReferenceImage.h"
#include "kit/testing/UIEnvironment.h"

namespace {

using namespace kit::charts;

class WeekdayFormatter : public AxisValueFormatter {
public:
    std::string stringForValue(double value, AxisBase const*) const override
    {
        static constexpr std::array<char const*, 7> kNames { "Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun" };
        auto index = static_cast<long>(value);
        return index >= 0 && index < 7 && index == value ? kNames[static_cast<std::size_t>(index)] : "";
    }
};

class HoursFormatter : public ValueFormatter, public AxisValueFormatter {
public:
    std::string stringForValue(double value, ChartDataEntry const*, int, ViewPortHandler const*) const override { return format(value); }
    std::string stringForValue(double value, AxisBase const*) const override { return format(value); }

private:
    static std::string format(double value) { return DefaultValueFormatter(0).stringForValue(value, nullptr) + " h"; }
};

std::vector<kit::Color> palette()
{
    return { kit::Color::rgb(0.29, 0.56, 0.89), kit::Color::rgb(0.96, 0.65, 0.14), kit::Color::rgb(0.49, 0.83, 0.13),
        kit::Color::rgb(0.82, 0.33, 0.57) };
}

void styleAxis(AxisBase& axis)
{
    axis.setLabelTextColor(kit::Color::secondaryLabelColor());
    axis.setGridColor(kit::Color::separatorColor());
    axis.setAxisLineColor(kit::Color::separatorColor());
    axis.setLabelFont(kit::Font::systemFont(10));
}

// A week of hours in three stacked parts, with weekday labels below and hour labels left.
std::shared_ptr<BarChartView> stackedBarChart()
{
    auto chart = BarChartView::make({ 0, 0, 400, 240 });
    std::vector<std::shared_ptr<BarChartDataEntry>> entries;
    double const hours[7][3] = { { 3, 2, 1 }, { 4, 1.5, 0.5 }, { 2, 3, 1 }, { 5, 1, 0 }, { 3.5, 2.5, 1.5 }, { 0, 1, 2 }, { 0, 0, 0 } };
    for (int day = 0; day < 7; ++day)
        entries.push_back(BarChartDataEntry::stacked(day, { hours[day][0], hours[day][1], hours[day][2] }));
    auto set = BarChartDataSet::make(entries, "Hours");
    set->setStackLabels({ "Work", "Meetings", "Email" });
    set->setColors(palette());
    set->setDrawsStackTotalOnly(true);
    set->setValueFormatter(std::make_shared<HoursFormatter>());
    set->setValueTextColor(kit::Color::labelColor());
    set->setValueFont(kit::Font::systemFont(9));
    auto data = BarChartData::make({ set });
    data->setBarWidth(0.6);
    chart->setData(data);
    chart->xAxis()->setLabelPosition(XAxisLabelPosition::Bottom);
    chart->xAxis()->setValueFormatter(std::make_shared<WeekdayFormatter>());
    chart->xAxis()->setGranularity(1);
    chart->xAxis()->setDrawGridLinesEnabled(false);
    chart->leftAxis()->setAxisMinimum(0);
    chart->leftAxis()->setValueFormatter(std::make_shared<HoursFormatter>());
    chart->rightAxis()->setEnabled(false);
    for (auto const& axis : { std::static_pointer_cast<AxisBase>(chart->xAxis()), std::static_pointer_cast<AxisBase>(chart->leftAxis()) })
        styleAxis(*axis);
    chart->legend().textColor = kit::Color::labelColor();
    chart->legend().horizontalAlignment = Legend::HorizontalAlignment::Center;
    chart->highlightValue(4, 0, 1);
    return chart;
}

// Four applications' shares as a ring with a clear hole and a centre text.
std::shared_ptr<PieChartView> pieChartWithHole()
{
    auto chart = PieChartView::make({ 0, 0, 400, 240 });
    std::vector<std::shared_ptr<PieChartDataEntry>> entries;
    for (auto [value, label] : { std::pair { 42.0, "Editor" }, { 25.0, "Browser" }, { 18.0, "Mail" }, { 15.0, "Terminal" } })
        entries.push_back(PieChartDataEntry::make(value, label));
    auto set = PieChartDataSet::make(entries, "Applications");
    set->setColors(palette());
    set->setSliceSpace(2);
    set->setValueFont(kit::Font::systemFont(9, kit::FontWeight::Semibold));
    set->setValueTextColor(kit::Color::whiteColor());
    chart->setData(PieChartData::make(set));
    chart->setHoleColor(kit::Color::clear());
    chart->setHoleRadiusPercent(0.55);
    chart->setTransparentCircleRadiusPercent(0);
    chart->setEntryLabelFont(kit::Font::systemFont(9));
    kit::TextAttributes centre;
    centre.font = kit::Font::systemFont(13, kit::FontWeight::Semibold);
    centre.foregroundColor = kit::Color::labelColor();
    chart->setCenterText(kit::AttributedString("7 h 30 min", centre));
    chart->legend().textColor = kit::Color::labelColor();
    chart->legend().orientation = Legend::Orientation::Vertical;
    chart->legend().horizontalAlignment = Legend::HorizontalAlignment::Right;
    chart->legend().verticalAlignment = Legend::VerticalAlignment::Center;
    return chart;
}

// The chart at scale 2 over the window background of its appearance, drawn as views draw.
kit::Image rendered(ChartViewBase& chart, kit::Appearance appearance)
{
    chart.setAppearance(appearance);
    kit::Size size = chart.drawingSize();
    auto image = kit::Image::drawn(size, 2, [&](kit::GraphicsContext& context) {
        context.setAppearance(appearance);
        context.setFillColor(kit::Color::windowBackgroundColor());
        context.fillRect({ 0, 0, size.width, size.height });
        chart.displayInContext(context);
    });
    EXPECT_TRUE(image);
    return image ? *image : kit::Image();
}

class ChartReferenceImagesTest : public ::testing::Test {
protected:
    kit::testing::ManualClock clock;
    kit::testing::UIEnvironment ui;
};

TEST_F(ChartReferenceImagesTest, StackedBarChartWithAxisLabels)
{
    auto chart = stackedBarChart();
    EXPECT_TRUE(kit::testing::matchesReferenceImage(rendered(*chart, kit::Appearance::aqua()), "charts/stacked-bars-light"));
    EXPECT_TRUE(kit::testing::matchesReferenceImage(rendered(*chart, kit::Appearance::darkAqua()), "charts/stacked-bars-dark"));
}

TEST_F(ChartReferenceImagesTest, PieChartWithHole)
{
    auto chart = pieChartWithHole();
    EXPECT_TRUE(kit::testing::matchesReferenceImage(rendered(*chart, kit::Appearance::aqua()), "charts/pie-with-hole-light"));
    EXPECT_TRUE(kit::testing::matchesReferenceImage(rendered(*chart, kit::Appearance::darkAqua()), "charts/pie-with-hole-dark"));
}

TEST_F(ChartReferenceImagesTest, NoDataText)
{
    auto chart = BarChartView::make({ 0, 0, 300, 120 });
    chart->setNoDataText("No activities in this date range.");
    chart->setNoDataTextColor(kit::Color::secondaryLabelColor());
    chart->setNoDataTextAlignment(kit::TextAlignment::Center);
    EXPECT_TRUE(kit::testing::matchesReferenceImage(rendered(*chart, kit::Appearance::aqua()), "charts/no-data-light"));
    EXPECT_TRUE(kit::testing::matchesReferenceImage(rendered(*chart, kit::Appearance::darkAqua()), "charts/no-data-dark"));
}

}

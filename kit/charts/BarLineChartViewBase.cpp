#include "kit/charts/BarLineChartViewBase.h"

#include <algorithm>

namespace kit::charts {

namespace {

// Room between an axis's labels and the plot.
constexpr double kAxisLabelOffset = 5;

}

BarLineChartViewBase::BarLineChartViewBase(Rect frame)
    : ChartViewBase(frame)
    , m_xAxis(std::make_shared<XAxis>())
    , m_leftAxis(std::make_shared<YAxis>(AxisDependency::Left))
    , m_rightAxis(std::make_shared<YAxis>(AxisDependency::Right))
{
}

ChartData::Range BarLineChartViewBase::xRangeForData() const
{
    auto range = data() ? data()->xRange() : std::nullopt;
    return range.value_or(ChartData::Range {});
}

void BarLineChartViewBase::calculateAxes() const
{
    auto x = xRangeForData();
    m_xAxis->calculate(x.min, x.max);
    auto y = (data() ? data()->yRange() : std::nullopt).value_or(ChartData::Range {});
    m_leftAxis->calculateForValues(y.min, y.max);
    m_rightAxis->calculateForValues(y.min, y.max);
}

ChartViewBase::Offsets BarLineChartViewBase::axisOffsets() const
{
    calculateAxes();
    Offsets offsets;
    Size left = m_leftAxis->maximumLabelSize();
    if (left.width > 0)
        offsets.left = left.width + kAxisLabelOffset;
    Size right = m_rightAxis->maximumLabelSize();
    if (right.width > 0)
        offsets.right = right.width + kAxisLabelOffset;
    Size xLabels = m_xAxis->maximumLabelSize();
    if (xLabels.height > 0) {
        if (m_xAxis->hasLabelsBelow())
            offsets.bottom = xLabels.height + kAxisLabelOffset;
        if (m_xAxis->hasLabelsAbove())
            offsets.top = xLabels.height + kAxisLabelOffset;
    }
    return offsets;
}

Point BarLineChartViewBase::pixelForValues(double x, double y) const
{
    Rect content = contentRect();
    double xMin = m_xAxis->computedMinimum();
    double xSpan = m_xAxis->computedMaximum() - xMin;
    double yMin = m_leftAxis->computedMinimum();
    double ySpan = m_leftAxis->computedMaximum() - yMin;
    double px = content.minX() + (x - xMin) / xSpan * content.width();
    double py = content.maxY() - (y - yMin) / ySpan * content.height();
    if (!isFiniteValue(px))
        px = content.minX();
    if (!isFiniteValue(py))
        py = content.maxY();
    return { std::clamp(px, content.minX(), content.maxX()), std::clamp(py, content.minY(), content.maxY()) };
}

}

#include "kit/charts/Axis.h"

#include "kit/charts/ChartText.h"

#include <algorithm>
#include <cmath>

#include "kit/charts/ChartDataEntry.h"

namespace kit::charts {

namespace {

// The number rounded to its first significant digit (0.0347 -> 0.03, 1840 -> 2000).
double roundToFirstSignificantDigit(double number)
{
    if (!isFiniteValue(number) || number == 0)
        return number;
    double digits = std::ceil(std::log10(std::fabs(number)));
    double magnitude = std::pow(10.0, 1 - digits);
    return std::round(number * magnitude) / magnitude;
}

constexpr std::size_t kMaximumLabels = 1000;

}

std::string AxisBase::label(double value) const
{
    if (m_valueFormatter)
        return m_valueFormatter->stringForValue(value, this);
    return DefaultValueFormatter(m_decimals).stringForValue(value, this);
}

void AxisBase::setGranularity(double granularity)
{
    m_granularity = isFiniteValue(granularity) && granularity > 0 ? granularity : 0;
}

void AxisBase::setAxisMinimum(double minimum)
{
    if (isFiniteValue(minimum))
        m_customMinimum = minimum;
}

void AxisBase::setAxisMaximum(double maximum)
{
    if (isFiniteValue(maximum))
        m_customMaximum = maximum;
}

void AxisBase::calculate(double dataMin, double dataMax)
{
    double low = m_customMinimum.value_or(dataMin - m_spaceMin);
    double high = m_customMaximum.value_or(dataMax + m_spaceMax);
    if (high - low == 0 && !m_customMinimum && !m_customMaximum) {
        low -= 1;
        high += 1;
    }
    if (!(high > low))
        high = low + 1;
    m_computedMinimum = low;
    m_computedMaximum = high;
    computeEntries();
}

void AxisBase::computeEntries()
{
    m_entries.clear();
    m_decimals = 0;
    double range = m_computedMaximum - m_computedMinimum;
    if (!isFiniteValue(range) || range <= 0)
        return;
    double interval = roundToFirstSignificantDigit(range / m_labelCount);
    // Steps like 0.9 or 70 become the next power of ten; the granularity, applied after, is kept
    // exactly, so that a granularity of 6 labels every sixth value.
    double magnitude = std::pow(10.0, std::floor(std::log10(interval)));
    if (static_cast<int>(interval / magnitude) > 5)
        interval = std::floor(10 * magnitude);
    if (isGranularityEnabled())
        interval = std::max(interval, m_granularity);
    if (!isFiniteValue(interval) || interval <= 0)
        return;
    double first = std::ceil(m_computedMinimum / interval) * interval;
    double last = std::floor(m_computedMaximum / interval) * interval;
    for (std::size_t i = 0; i < kMaximumLabels; ++i) {
        double value = first + static_cast<double>(i) * interval;
        if (value > last + interval * 1e-9)
            break;
        m_entries.push_back(value == 0 ? 0.0 : value);
    }
    if (interval < 1)
        m_decimals = std::min(10, static_cast<int>(std::ceil(-std::log10(interval))));
}

Size AxisBase::maximumLabelSize() const
{
    if (!m_enabled || !m_drawLabels || m_entries.empty())
        return {};
    double width = 0;
    for (double value : m_entries)
        width = std::max(width, ChartText::size(label(value), m_labelFont).width);
    return { width, ChartText::size(" ", m_labelFont).height };
}

bool XAxis::hasLabelsBelow() const
{
    return m_labelPosition == XAxisLabelPosition::Bottom || m_labelPosition == XAxisLabelPosition::BothSided;
}

bool XAxis::hasLabelsAbove() const
{
    return m_labelPosition == XAxisLabelPosition::Top || m_labelPosition == XAxisLabelPosition::BothSided;
}

YAxis::YAxis(AxisDependency dependency)
    : m_dependency(dependency)
{
}

void YAxis::calculateForValues(double dataMin, double dataMax)
{
    // The room is a fraction of the range between the ends the axis will have.
    double range = axisMaximum().value_or(dataMax) - axisMinimum().value_or(dataMin);
    setSpaceMin(range * m_spaceBottom);
    setSpaceMax(range * m_spaceTop);
    calculate(dataMin, dataMax);
}

}

#include "kit/charts/ChartDataEntry.h"

namespace kit::charts {

bool ChartDataEntry::isPresent() const
{
    return isFiniteValue(m_x) && isFiniteValue(m_y);
}

std::shared_ptr<BarChartDataEntry> BarChartDataEntry::make(double x, double y, std::any data)
{
    return std::make_shared<BarChartDataEntry>(x, y, std::move(data));
}

std::shared_ptr<BarChartDataEntry> BarChartDataEntry::stacked(double x, std::vector<double> values, std::any data)
{
    auto entry = std::make_shared<BarChartDataEntry>(x, 0, std::move(data));
    entry->setYValues(std::move(values));
    return entry;
}

void BarChartDataEntry::setYValues(std::optional<std::vector<double>> values)
{
    m_yValues = std::move(values);
    if (m_yValues)
        setY(positiveSum() + negativeSum());
}

double BarChartDataEntry::positiveSum() const
{
    if (!m_yValues)
        return isFiniteValue(y()) && y() > 0 ? y() : 0;
    double sum = 0;
    for (double value : *m_yValues) {
        if (isFiniteValue(value) && value > 0)
            sum += value;
    }
    return sum;
}

double BarChartDataEntry::negativeSum() const
{
    if (!m_yValues)
        return isFiniteValue(y()) && y() < 0 ? y() : 0;
    double sum = 0;
    for (double value : *m_yValues) {
        if (isFiniteValue(value) && value < 0)
            sum += value;
    }
    return sum;
}

bool BarChartDataEntry::isPresent() const
{
    if (m_yValues)
        return isFiniteValue(x());
    return ChartDataEntry::isPresent();
}

std::shared_ptr<PieChartDataEntry> PieChartDataEntry::make(double value, std::optional<std::string> label,
    std::optional<Image> icon, std::any data)
{
    auto entry = std::make_shared<PieChartDataEntry>(value, std::move(label), std::move(data));
    entry->setIcon(std::move(icon));
    return entry;
}

bool PieChartDataEntry::isPresent() const
{
    return isFiniteValue(value());
}

}

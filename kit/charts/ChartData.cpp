#include "kit/charts/ChartData.h"

#include <algorithm>

#include "kit/charts/Highlight.h"

namespace kit::charts {

namespace {

template<typename DataSet>
std::vector<std::shared_ptr<ChartDataSet>> asBaseDataSets(std::vector<std::shared_ptr<DataSet>> dataSets)
{
    std::vector<std::shared_ptr<ChartDataSet>> result(dataSets.begin(), dataSets.end());
    std::erase(result, nullptr);
    return result;
}

void widen(std::optional<ChartData::Range>& range, double low, double high)
{
    if (!range) {
        range = ChartData::Range { low, high };
        return;
    }
    range->min = std::min(range->min, low);
    range->max = std::max(range->max, high);
}

}

ChartData::ChartData(std::vector<std::shared_ptr<ChartDataSet>> dataSets)
    : m_dataSets(asBaseDataSets(std::move(dataSets)))
{
}

std::shared_ptr<ChartDataSet> ChartData::dataSet(std::size_t index) const
{
    return index < m_dataSets.size() ? m_dataSets[index] : nullptr;
}

void ChartData::addDataSet(std::shared_ptr<ChartDataSet> dataSet)
{
    if (dataSet)
        m_dataSets.push_back(std::move(dataSet));
}

std::size_t ChartData::entryCount() const
{
    std::size_t count = 0;
    for (auto const& set : m_dataSets)
        count += set->entryCount();
    return count;
}

std::size_t ChartData::presentEntryCount() const
{
    std::size_t count = 0;
    for (auto const& set : m_dataSets)
        count += static_cast<std::size_t>(std::count_if(set->entries().begin(), set->entries().end(),
            [](auto const& entry) { return entry->isPresent(); }));
    return count;
}

void ChartData::setValueFormatter(std::shared_ptr<ValueFormatter> formatter)
{
    for (auto const& set : m_dataSets)
        set->setValueFormatter(formatter);
}

void ChartData::setValueFont(Font font)
{
    for (auto const& set : m_dataSets)
        set->setValueFont(font);
}

void ChartData::setValueTextColor(Color color)
{
    for (auto const& set : m_dataSets)
        set->setValueTextColor(color);
}

void ChartData::setDrawValues(bool draw)
{
    for (auto const& set : m_dataSets)
        set->setDrawValuesEnabled(draw);
}

void ChartData::setHighlightEnabled(bool enabled)
{
    for (auto const& set : m_dataSets)
        set->setHighlightEnabled(enabled);
}

std::shared_ptr<ChartDataEntry> ChartData::entryForHighlight(Highlight const& highlight) const
{
    if (highlight.dataSetIndex < 0)
        return nullptr;
    auto set = dataSet(static_cast<std::size_t>(highlight.dataSetIndex));
    return set ? set->entryForX(highlight.x) : nullptr;
}

std::optional<ChartData::Range> ChartData::xRange() const
{
    std::optional<Range> range;
    for (auto const& set : m_dataSets) {
        for (auto const& entry : set->entries()) {
            if (entry->isPresent())
                widen(range, entry->x(), entry->x());
        }
    }
    return range;
}

std::optional<ChartData::Range> ChartData::yRange() const
{
    std::optional<Range> range;
    for (auto const& set : m_dataSets) {
        for (auto const& entry : set->entries()) {
            if (!entry->isPresent())
                continue;
            if (auto bar = std::dynamic_pointer_cast<BarChartDataEntry>(entry); bar && bar->isStacked())
                widen(range, bar->negativeSum(), bar->positiveSum());
            else
                widen(range, entry->y(), entry->y());
        }
    }
    return range;
}

std::shared_ptr<BarChartData> BarChartData::make(std::vector<std::shared_ptr<BarChartDataSet>> dataSets)
{
    return std::make_shared<BarChartData>(std::move(dataSets));
}

BarChartData::BarChartData(std::vector<std::shared_ptr<BarChartDataSet>> dataSets)
    : ChartData(asBaseDataSets(std::move(dataSets)))
{
}

std::shared_ptr<LineChartData> LineChartData::make(std::vector<std::shared_ptr<LineChartDataSet>> dataSets)
{
    return std::make_shared<LineChartData>(std::move(dataSets));
}

LineChartData::LineChartData(std::vector<std::shared_ptr<LineChartDataSet>> dataSets)
    : ChartData(asBaseDataSets(std::move(dataSets)))
{
}

std::shared_ptr<PieChartData> PieChartData::make(std::shared_ptr<PieChartDataSet> dataSet)
{
    return std::make_shared<PieChartData>(std::move(dataSet));
}

PieChartData::PieChartData(std::shared_ptr<PieChartDataSet> dataSet)
    : ChartData(asBaseDataSets(std::vector { std::move(dataSet) }))
{
}

std::shared_ptr<PieChartDataSet> PieChartData::pieDataSet() const
{
    return std::dynamic_pointer_cast<PieChartDataSet>(dataSet(0));
}

std::shared_ptr<ChartDataEntry> PieChartData::entryForHighlight(Highlight const& highlight) const
{
    auto set = pieDataSet();
    if (!set || highlight.dataSetIndex != 0 || !isFiniteValue(highlight.x) || highlight.x < 0
        || highlight.x >= static_cast<double>(set->entryCount()))
        return nullptr;
    auto entry = set->entry(static_cast<std::size_t>(highlight.x));
    return entry && entry->isPresent() ? entry : nullptr;
}

double PieChartData::yValueSum() const
{
    double sum = 0;
    for (auto const& set : dataSets()) {
        for (auto const& entry : set->entries()) {
            if (entry->isPresent())
                sum += entry->y();
        }
    }
    return sum;
}

}

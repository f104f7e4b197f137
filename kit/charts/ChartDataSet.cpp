#include "kit/charts/ChartDataSet.h"

#include <algorithm>

namespace kit::charts {

namespace {

template<typename Entry>
std::vector<std::shared_ptr<ChartDataEntry>> asBaseEntries(std::vector<std::shared_ptr<Entry>> entries)
{
    return { entries.begin(), entries.end() };
}

}

ChartDataSet::ChartDataSet(std::vector<std::shared_ptr<ChartDataEntry>> entries, std::optional<std::string> label)
    : m_entries(std::move(entries))
    , m_label(std::move(label))
    , m_colors { Color::rgb(140 / 255.0, 234 / 255.0, 255 / 255.0) }
{
    std::erase(m_entries, nullptr);
}

std::shared_ptr<ChartDataEntry> ChartDataSet::entry(std::size_t index) const
{
    return index < m_entries.size() ? m_entries[index] : nullptr;
}

void ChartDataSet::addEntry(std::shared_ptr<ChartDataEntry> entry)
{
    if (entry)
        m_entries.push_back(std::move(entry));
}

std::optional<std::size_t> ChartDataSet::indexOf(ChartDataEntry const& entry) const
{
    for (std::size_t i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].get() == &entry)
            return i;
    }
    return std::nullopt;
}

std::shared_ptr<ChartDataEntry> ChartDataSet::entryForX(double x) const
{
    for (auto const& entry : m_entries) {
        if (entry->isPresent() && entry->x() == x)
            return entry;
    }
    return nullptr;
}

Color ChartDataSet::color(std::size_t index) const
{
    if (m_colors.empty())
        return Color::black();
    return m_colors[index % m_colors.size()];
}

void ChartDataSet::setValueFormatter(std::shared_ptr<ValueFormatter> formatter)
{
    m_valueFormatter = std::move(formatter);
}

std::shared_ptr<ChartDataSet> ChartDataSet::clone() const
{
    return std::make_shared<ChartDataSet>(*this);
}

std::shared_ptr<BarChartDataSet> BarChartDataSet::make(std::vector<std::shared_ptr<BarChartDataEntry>> entries,
    std::optional<std::string> label)
{
    return std::make_shared<BarChartDataSet>(std::move(entries), std::move(label));
}

BarChartDataSet::BarChartDataSet(std::vector<std::shared_ptr<BarChartDataEntry>> entries, std::optional<std::string> label)
    : ChartDataSet(asBaseEntries(std::move(entries)), std::move(label))
{
}

std::shared_ptr<BarChartDataEntry> BarChartDataSet::barEntry(std::size_t index) const
{
    return std::dynamic_pointer_cast<BarChartDataEntry>(entry(index));
}

std::size_t BarChartDataSet::stackSize() const
{
    std::size_t size = 1;
    for (auto const& entry : entries()) {
        auto bar = std::dynamic_pointer_cast<BarChartDataEntry>(entry);
        if (bar && bar->yValues())
            size = std::max(size, bar->yValues()->size());
    }
    return size;
}

std::shared_ptr<ChartDataSet> BarChartDataSet::clone() const
{
    return std::make_shared<BarChartDataSet>(*this);
}

std::shared_ptr<LineChartDataSet> LineChartDataSet::make(std::vector<std::shared_ptr<ChartDataEntry>> entries,
    std::optional<std::string> label)
{
    return std::make_shared<LineChartDataSet>(std::move(entries), std::move(label));
}

std::shared_ptr<ChartDataSet> LineChartDataSet::clone() const
{
    return std::make_shared<LineChartDataSet>(*this);
}

std::shared_ptr<PieChartDataSet> PieChartDataSet::make(std::vector<std::shared_ptr<PieChartDataEntry>> entries,
    std::optional<std::string> label)
{
    return std::make_shared<PieChartDataSet>(std::move(entries), std::move(label));
}

PieChartDataSet::PieChartDataSet(std::vector<std::shared_ptr<PieChartDataEntry>> entries, std::optional<std::string> label)
    : ChartDataSet(asBaseEntries(std::move(entries)), std::move(label))
{
}

std::shared_ptr<PieChartDataEntry> PieChartDataSet::pieEntry(std::size_t index) const
{
    return std::dynamic_pointer_cast<PieChartDataEntry>(entry(index));
}

std::shared_ptr<ChartDataSet> PieChartDataSet::clone() const
{
    return std::make_shared<PieChartDataSet>(*this);
}

}

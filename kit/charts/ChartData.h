#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "kit/charts/ChartDataSet.h"

namespace kit::charts {

struct Highlight;

// The data sets a chart shows. Settings made here (value formatter, font, colour, drawing of
// values) go to every data set it holds at that moment. Ranges count only present entries.
class ChartData {
public:
    explicit ChartData(std::vector<std::shared_ptr<ChartDataSet>> dataSets = {});
    virtual ~ChartData() = default;

    std::vector<std::shared_ptr<ChartDataSet>> const& dataSets() const { return m_dataSets; }
    std::size_t dataSetCount() const { return m_dataSets.size(); }
    std::shared_ptr<ChartDataSet> dataSet(std::size_t index) const;
    void addDataSet(std::shared_ptr<ChartDataSet> dataSet);

    // Entries over all data sets, absent ones included, and the present ones alone.
    std::size_t entryCount() const;
    std::size_t presentEntryCount() const;

    void setValueFormatter(std::shared_ptr<ValueFormatter> formatter);
    void setValueFont(Font font);
    void setValueTextColor(Color color);
    void setDrawValues(bool draw);
    void setHighlightEnabled(bool enabled);

    // The entry a highlight points at (by data set and x), or none.
    virtual std::shared_ptr<ChartDataEntry> entryForHighlight(Highlight const& highlight) const;

    // The range of the present entries' x values, and of their values (stacked bars by the sums
    // of their positive and of their negative parts); none without present entries.
    struct Range {
        double min = 0;
        double max = 0;
    };
    std::optional<Range> xRange() const;
    std::optional<Range> yRange() const;

    virtual std::string kindName() const { return "ChartData"; }

private:
    std::vector<std::shared_ptr<ChartDataSet>> m_dataSets;
};

// Bar data: the width of each bar, in units of x.
class BarChartData : public ChartData {
public:
    static std::shared_ptr<BarChartData> make(std::vector<std::shared_ptr<BarChartDataSet>> dataSets = {});
    explicit BarChartData(std::vector<std::shared_ptr<BarChartDataSet>> dataSets = {});

    double barWidth() const { return m_barWidth; }
    void setBarWidth(double width) { m_barWidth = width; }

    std::string kindName() const override { return "BarChartData"; }

private:
    double m_barWidth = 0.85;
};

class LineChartData : public ChartData {
public:
    static std::shared_ptr<LineChartData> make(std::vector<std::shared_ptr<LineChartDataSet>> dataSets = {});
    explicit LineChartData(std::vector<std::shared_ptr<LineChartDataSet>> dataSets = {});

    std::string kindName() const override { return "LineChartData"; }
};

// Pie data: one data set of slices.
class PieChartData : public ChartData {
public:
    static std::shared_ptr<PieChartData> make(std::shared_ptr<PieChartDataSet> dataSet = nullptr);
    explicit PieChartData(std::shared_ptr<PieChartDataSet> dataSet = nullptr);

    std::shared_ptr<PieChartDataSet> pieDataSet() const;
    // The sum of the present values, as the data holds them (negative ones included).
    double yValueSum() const;
    // A pie highlight names its slice by index.
    std::shared_ptr<ChartDataEntry> entryForHighlight(Highlight const& highlight) const override;

    std::string kindName() const override { return "PieChartData"; }
};

}

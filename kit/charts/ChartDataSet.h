#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/charts/ChartDataEntry.h"
#include "kit/charts/Formatters.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

namespace kit::charts {

// A series of entries drawn alike: its label (none is distinct from empty), colours (cycled
// over the entries, or over the parts of stacked bars), how its values are written and whether
// they are drawn. copy() gives an independent data set of the same kind that shares the
// entries; subclasses copy their own fields through their copy constructor.
class ChartDataSet {
public:
    ChartDataSet(ChartDataSet const&) = default;
    ChartDataSet(std::vector<std::shared_ptr<ChartDataEntry>> entries, std::optional<std::string> label);
    virtual ~ChartDataSet() = default;

    std::optional<std::string> const& label() const { return m_label; }
    void setLabel(std::optional<std::string> label) { m_label = std::move(label); }

    std::vector<std::shared_ptr<ChartDataEntry>> const& entries() const { return m_entries; }
    std::size_t entryCount() const { return m_entries.size(); }
    std::shared_ptr<ChartDataEntry> entry(std::size_t index) const;
    void addEntry(std::shared_ptr<ChartDataEntry> entry);
    // The index of that very entry, or none.
    std::optional<std::size_t> indexOf(ChartDataEntry const& entry) const;
    // The first present entry at this x, or none.
    std::shared_ptr<ChartDataEntry> entryForX(double x) const;

    std::vector<Color> const& colors() const { return m_colors; }
    void setColors(std::vector<Color> colors) { m_colors = std::move(colors); }
    void setColor(Color color) { m_colors = { color }; }
    // Colours repeat when there are fewer than entries.
    Color color(std::size_t index) const;

    std::shared_ptr<ValueFormatter> valueFormatter() const { return m_valueFormatter; }
    void setValueFormatter(std::shared_ptr<ValueFormatter> formatter);
    Font const& valueFont() const { return m_valueFont; }
    void setValueFont(Font font) { m_valueFont = std::move(font); }
    Color const& valueTextColor() const { return m_valueTextColor; }
    void setValueTextColor(Color color) { m_valueTextColor = color; }
    bool drawValuesEnabled() const { return m_drawValues; }
    void setDrawValuesEnabled(bool draw) { m_drawValues = draw; }
    bool drawIconsEnabled() const { return m_drawIcons; }
    void setDrawIconsEnabled(bool draw) { m_drawIcons = draw; }
    bool isVisible() const { return m_visible; }
    void setVisible(bool visible) { m_visible = visible; }
    bool isHighlightEnabled() const { return m_highlightEnabled; }
    void setHighlightEnabled(bool enabled) { m_highlightEnabled = enabled; }

    std::shared_ptr<ChartDataSet> copy() const { return clone(); }

    // The kind for describe(): "BarChartDataSet".
    virtual std::string kindName() const { return "ChartDataSet"; }

protected:
    virtual std::shared_ptr<ChartDataSet> clone() const;

private:
    std::vector<std::shared_ptr<ChartDataEntry>> m_entries;
    std::optional<std::string> m_label;
    std::vector<Color> m_colors;
    std::shared_ptr<ValueFormatter> m_valueFormatter;
    Font m_valueFont = Font::systemFont(7);
    Color m_valueTextColor = Color::black();
    bool m_drawValues = true;
    bool m_drawIcons = true;
    bool m_visible = true;
    bool m_highlightEnabled = true;
};

// Bars: entries are BarChartDataEntry. Stack labels name the parts of stacked bars, in the
// order of their values (and of the colours).
class BarChartDataSet : public ChartDataSet {
public:
    BarChartDataSet(BarChartDataSet const&) = default;
    static std::shared_ptr<BarChartDataSet> make(std::vector<std::shared_ptr<BarChartDataEntry>> entries,
        std::optional<std::string> label = {});
    BarChartDataSet(std::vector<std::shared_ptr<BarChartDataEntry>> entries, std::optional<std::string> label);

    std::shared_ptr<BarChartDataEntry> barEntry(std::size_t index) const;
    std::vector<std::string> const& stackLabels() const { return m_stackLabels; }
    void setStackLabels(std::vector<std::string> labels) { m_stackLabels = std::move(labels); }
    // The largest number of parts of an entry (1 when none is stacked).
    std::size_t stackSize() const;
    bool isStacked() const { return stackSize() > 1; }
    // Stacked bars write one value, their total, instead of one per part.
    bool drawsStackTotalOnly() const { return m_drawsStackTotalOnly; }
    void setDrawsStackTotalOnly(bool only) { m_drawsStackTotalOnly = only; }

    std::string kindName() const override { return "BarChartDataSet"; }

protected:
    std::shared_ptr<ChartDataSet> clone() const override;

private:
    std::vector<std::string> m_stackLabels;
    bool m_drawsStackTotalOnly = false;
};

// Lines through the entries, with or without a circle at each.
class LineChartDataSet : public ChartDataSet {
public:
    LineChartDataSet(LineChartDataSet const&) = default;
    static std::shared_ptr<LineChartDataSet> make(std::vector<std::shared_ptr<ChartDataEntry>> entries,
        std::optional<std::string> label = {});
    using ChartDataSet::ChartDataSet;

    bool drawCirclesEnabled() const { return m_drawCircles; }
    void setDrawCirclesEnabled(bool draw) { m_drawCircles = draw; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }

    std::string kindName() const override { return "LineChartDataSet"; }

protected:
    std::shared_ptr<ChartDataSet> clone() const override;

private:
    bool m_drawCircles = true;
    double m_lineWidth = 1;
};

// The slices of a pie: entries are PieChartDataEntry.
class PieChartDataSet : public ChartDataSet {
public:
    PieChartDataSet(PieChartDataSet const&) = default;
    static std::shared_ptr<PieChartDataSet> make(std::vector<std::shared_ptr<PieChartDataEntry>> entries,
        std::optional<std::string> label = {});
    PieChartDataSet(std::vector<std::shared_ptr<PieChartDataEntry>> entries, std::optional<std::string> label);

    std::shared_ptr<PieChartDataEntry> pieEntry(std::size_t index) const;
    // Space between slices, in points.
    double sliceSpace() const { return m_sliceSpace; }
    void setSliceSpace(double space) { m_sliceSpace = space < 0 ? 0 : space; }
    std::optional<Color> const& entryLabelColor() const { return m_entryLabelColor; }
    void setEntryLabelColor(std::optional<Color> color) { m_entryLabelColor = std::move(color); }

    std::string kindName() const override { return "PieChartDataSet"; }

protected:
    std::shared_ptr<ChartDataSet> clone() const override;

private:
    double m_sliceSpace = 0;
    std::optional<Color> m_entryLabelColor;
};

}

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/charts/Formatters.h"
#include "kit/ui/Color.h"
#include "kit/ui/Font.h"

namespace kit::charts {

// What an axis of a bar or line chart shows and over which range. A custom minimum or maximum
// fixes that end; reset, the end follows the data (with a little room beyond it). Granularity
// is the smallest step between two labels.
class AxisBase {
public:
    virtual ~AxisBase() = default;

    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool drawLabelsEnabled() const { return m_drawLabels; }
    void setDrawLabelsEnabled(bool draw) { m_drawLabels = draw; }
    bool drawAxisLineEnabled() const { return m_drawAxisLine; }
    void setDrawAxisLineEnabled(bool draw) { m_drawAxisLine = draw; }
    bool drawGridLinesEnabled() const { return m_drawGridLines; }
    void setDrawGridLinesEnabled(bool draw) { m_drawGridLines = draw; }
    Font const& labelFont() const { return m_labelFont; }
    void setLabelFont(Font font) { m_labelFont = std::move(font); }
    Color const& labelTextColor() const { return m_labelTextColor; }
    void setLabelTextColor(Color color) { m_labelTextColor = color; }
    Color const& gridColor() const { return m_gridColor; }
    void setGridColor(Color color) { m_gridColor = color; }
    Color const& axisLineColor() const { return m_axisLineColor; }
    void setAxisLineColor(Color color) { m_axisLineColor = color; }

    // None gives the default formatter (numbers with the decimals the step needs).
    std::shared_ptr<AxisValueFormatter> valueFormatter() const { return m_valueFormatter; }
    void setValueFormatter(std::shared_ptr<AxisValueFormatter> formatter) { m_valueFormatter = std::move(formatter); }
    // The text of a label at `value`, through the formatter.
    std::string label(double value) const;

    double granularity() const { return m_granularity; }
    // A step of 0 or less (or not finite) turns granularity off.
    void setGranularity(double granularity);
    bool isGranularityEnabled() const { return m_granularity > 0; }
    int labelCount() const { return m_labelCount; }
    void setLabelCount(int count) { m_labelCount = count < 2 ? 2 : (count > 25 ? 25 : count); }

    std::optional<double> const& axisMinimum() const { return m_customMinimum; }
    void setAxisMinimum(double minimum);
    void resetCustomAxisMinimum() { m_customMinimum.reset(); }
    std::optional<double> const& axisMaximum() const { return m_customMaximum; }
    void setAxisMaximum(double maximum);
    void resetCustomAxisMaximum() { m_customMaximum.reset(); }
    double spaceMin() const { return m_spaceMin; }
    void setSpaceMin(double space) { m_spaceMin = space; }
    double spaceMax() const { return m_spaceMax; }
    void setSpaceMax(double space) { m_spaceMax = space; }

    // The range the chart last computed (after layout): custom ends or the data's with room.
    double computedMinimum() const { return m_computedMinimum; }
    double computedMaximum() const { return m_computedMaximum; }
    // The values that get labels, from the last layout.
    std::vector<double> const& entries() const { return m_entries; }

    // Computes range and label values for data from `dataMin` to `dataMax`.
    void calculate(double dataMin, double dataMax);
    // The widest and the highest label, in the label font (0 when labels are not drawn).
    Size maximumLabelSize() const;

private:
    void computeEntries();

    bool m_enabled = true;
    bool m_drawLabels = true;
    bool m_drawAxisLine = true;
    bool m_drawGridLines = true;
    Font m_labelFont = Font::systemFont(10);
    Color m_labelTextColor = Color::black();
    Color m_gridColor = Color::white(0.5);
    Color m_axisLineColor = Color::white(0.5);
    std::shared_ptr<AxisValueFormatter> m_valueFormatter;
    double m_granularity = 0;
    int m_labelCount = 6;
    std::optional<double> m_customMinimum;
    std::optional<double> m_customMaximum;
    double m_spaceMin = 0;
    double m_spaceMax = 0;
    double m_computedMinimum = 0;
    double m_computedMaximum = 0;
    std::vector<double> m_entries;
    int m_decimals = 0;
};

// Where the x axis writes its labels, with the library's raw values.
enum class XAxisLabelPosition : int { Top = 0, Bottom = 1, BothSided = 2, TopInside = 3, BottomInside = 4 };

class XAxis : public AxisBase {
public:
    XAxisLabelPosition labelPosition() const { return m_labelPosition; }
    void setLabelPosition(XAxisLabelPosition position) { m_labelPosition = position; }
    bool avoidFirstLastClippingEnabled() const { return m_avoidFirstLastClipping; }
    void setAvoidFirstLastClippingEnabled(bool avoid) { m_avoidFirstLastClipping = avoid; }
    // Labels below the plot (they take room below it) and above it.
    bool hasLabelsBelow() const;
    bool hasLabelsAbove() const;

private:
    XAxisLabelPosition m_labelPosition = XAxisLabelPosition::Top;
    bool m_avoidFirstLastClipping = false;
};

enum class AxisDependency { Left, Right };

// A value axis, on the left or the right of the plot; by default the range keeps a tenth of
// room above and below the data. The zero line is drawn at value 0 when it lies in the range.
class YAxis : public AxisBase {
public:
    explicit YAxis(AxisDependency dependency);

    AxisDependency axisDependency() const { return m_dependency; }
    bool drawZeroLineEnabled() const { return m_drawZeroLine; }
    void setDrawZeroLineEnabled(bool draw) { m_drawZeroLine = draw; }
    Color const& zeroLineColor() const { return m_zeroLineColor; }
    void setZeroLineColor(Color color) { m_zeroLineColor = color; }
    double spaceTop() const { return m_spaceTop; }
    void setSpaceTop(double fraction) { m_spaceTop = fraction; }
    double spaceBottom() const { return m_spaceBottom; }
    void setSpaceBottom(double fraction) { m_spaceBottom = fraction; }

    void calculateForValues(double dataMin, double dataMax);

private:
    AxisDependency m_dependency;
    bool m_drawZeroLine = false;
    Color m_zeroLineColor = Color::white(0.5);
    double m_spaceTop = 0.1;
    double m_spaceBottom = 0.1;
};

}

#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/ui/Image.h"

namespace kit::charts {

// One value of a chart: where it sits on the x axis, its value, an optional icon and a payload
// the program attaches (a group, a project). Entries have identity: a highlight and a hover
// popover compare them by address. A value that is NaN or infinite counts as absent.
class ChartDataEntry {
public:
    ChartDataEntry(double x, double y, std::any data = {}) : m_x(x), m_y(y), m_data(std::move(data)) { }
    virtual ~ChartDataEntry() = default;

    double x() const { return m_x; }
    void setX(double x) { m_x = x; }
    double y() const { return m_y; }
    void setY(double y) { m_y = y; }
    std::optional<Image> const& icon() const { return m_icon; }
    void setIcon(std::optional<Image> icon) { m_icon = std::move(icon); }
    std::any const& data() const { return m_data; }
    void setData(std::any data) { m_data = std::move(data); }

    // Both coordinates finite: the entry takes part in ranges, layout and hit tests.
    virtual bool isPresent() const;

private:
    double m_x;
    double m_y;
    std::optional<Image> m_icon;
    std::any m_data;
};

// A bar, or a stacked bar when it has stack values: its y is then the sum of the values, each
// part drawn upwards from zero when positive, downwards when negative.
class BarChartDataEntry : public ChartDataEntry {
public:
    static std::shared_ptr<BarChartDataEntry> make(double x, double y, std::any data = {});
    static std::shared_ptr<BarChartDataEntry> stacked(double x, std::vector<double> values, std::any data = {});

    BarChartDataEntry(double x, double y, std::any data = {}) : ChartDataEntry(x, y, std::move(data)) { }

    bool isStacked() const { return m_yValues.has_value(); }
    std::optional<std::vector<double>> const& yValues() const { return m_yValues; }
    // Sets the parts and the entry's y to their sum (absent parts count as nothing).
    void setYValues(std::optional<std::vector<double>> values);
    // Sums of the finite positive and negative parts (for a plain bar, its y on one side).
    double positiveSum() const;
    double negativeSum() const;

    // A stacked bar is present with a finite x, whatever its parts.
    bool isPresent() const override;

private:
    std::optional<std::vector<double>> m_yValues;
};

// A slice of a pie: its value, optional label, icon and payload. The x of a pie entry is unused.
class PieChartDataEntry : public ChartDataEntry {
public:
    static std::shared_ptr<PieChartDataEntry> make(double value, std::optional<std::string> label = {},
        std::optional<Image> icon = {}, std::any data = {});

    PieChartDataEntry(double value, std::optional<std::string> label = {}, std::any data = {})
        : ChartDataEntry(0, value, std::move(data))
        , m_label(std::move(label))
    {
    }

    double value() const { return y(); }
    void setValue(double value) { setY(value); }
    std::optional<std::string> const& label() const { return m_label; }
    void setLabel(std::optional<std::string> label) { m_label = std::move(label); }

    bool isPresent() const override;

private:
    std::optional<std::string> m_label;
};

inline bool isFiniteValue(double value)
{
    return value == value && value - value == 0;
}

}

#pragma once

#include <memory>
#include <string>

#include "kit/foundation/Geometry.h"

namespace kit::charts {

class AxisBase;
class ChartDataEntry;

// The drawing area of a chart: the size it lays itself out in and the plot rectangle inside
// it (view coordinates, y downwards). Handed to value formatters while the chart draws.
struct ViewPortHandler {
    Size chartSize;
    Rect contentRect;
};

// Writes the value of an entry on the chart. `viewPortHandler` is set when the chart draws the
// value, none when program code asks (a hover popover).
class ValueFormatter {
public:
    virtual ~ValueFormatter() = default;
    virtual std::string stringForValue(double value, ChartDataEntry const* entry, int dataSetIndex,
        ViewPortHandler const* viewPortHandler) const = 0;
};

// Writes the label of an axis value. `axis` is set when the chart draws its labels.
class AxisValueFormatter {
public:
    virtual ~AxisValueFormatter() = default;
    virtual std::string stringForValue(double value, AxisBase const* axis) const = 0;
};

// The formatter a chart uses when the program sets none: the number with a fixed count of
// decimals ("12.5"), also for axis labels.
class DefaultValueFormatter : public ValueFormatter, public AxisValueFormatter {
public:
    explicit DefaultValueFormatter(int decimals = 1) : m_decimals(decimals) { }
    int decimals() const { return m_decimals; }

    std::string stringForValue(double value, ChartDataEntry const*, int, ViewPortHandler const*) const override
    {
        return format(value);
    }
    std::string stringForValue(double value, AxisBase const*) const override { return format(value); }

private:
    std::string format(double value) const;
    int m_decimals;
};

}

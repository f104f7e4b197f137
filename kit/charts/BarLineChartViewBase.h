#pragma once

#include <memory>

#include "kit/charts/Axis.h"
#include "kit/charts/ChartViewBase.h"

namespace kit::charts {

// The common base of bar and line charts: an x axis and two value axes around the plot. The
// plot lies inside the axis labels that are drawn; values map linearly into it (x to the
// right, y upwards) and nothing laid out leaves it.
class BarLineChartViewBase : public ChartViewBase {
public:
    explicit BarLineChartViewBase(Rect frame = {});

    std::shared_ptr<XAxis> const& xAxis() const { return m_xAxis; }
    std::shared_ptr<YAxis> const& leftAxis() const { return m_leftAxis; }
    std::shared_ptr<YAxis> const& rightAxis() const { return m_rightAxis; }

    bool doubleTapToZoomEnabled() const { return m_doubleTapToZoom; }
    void setDoubleTapToZoomEnabled(bool enabled) { m_doubleTapToZoom = enabled; }
    bool highlightPerDragEnabled() const { return m_highlightPerDrag; }
    void setHighlightPerDragEnabled(bool enabled) { m_highlightPerDrag = enabled; }
    bool scaleEnabled() const { return m_scaleEnabled; }
    void setScaleEnabled(bool enabled) { m_scaleEnabled = enabled; }

    // Where a value lies in the view, clamped to the plot.
    Point pixelForValues(double x, double y) const;

protected:
    // The x range the axis spans for the data (a bar chart widens it by half a bar).
    virtual ChartData::Range xRangeForData() const;
    // Brings the axes up to date with the data; the geometry calls it first.
    void calculateAxes() const;
    Offsets axisOffsets() const override;
    bool highlightsByDragging() const override { return m_highlightPerDrag; }

    // Grid, series, axes with their labels, values, highlight: in that order, so that the
    // axes stay readable over the series and values over the axes.
    void drawData(GraphicsContext& context) const override;
    virtual void drawSeries(GraphicsContext&) const { }
    virtual void drawValues(GraphicsContext&) const { }
    virtual void drawHighlights(GraphicsContext&) const { }
    // Where a value of that y axis lies, from the top of the view (not clamped).
    double yPixel(YAxis const& axis, double value) const;

private:
    void drawGridLines(GraphicsContext& context) const;
    void drawAxisLines(GraphicsContext& context) const;
    void drawAxisLabels(GraphicsContext& context) const;

    std::shared_ptr<XAxis> m_xAxis;
    std::shared_ptr<YAxis> m_leftAxis;
    std::shared_ptr<YAxis> m_rightAxis;
    bool m_doubleTapToZoom = true;
    bool m_highlightPerDrag = true;
    bool m_scaleEnabled = true;
};

}

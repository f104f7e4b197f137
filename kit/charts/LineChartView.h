#pragma once

#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "kit/charts/BarLineChartViewBase.h"

namespace kit::charts {

// Lines through the present entries of LineChartData, in x order. Can be subclassed.
class LineChartView : public BarLineChartViewBase {
public:
    static std::shared_ptr<LineChartView> make(Rect frame = {});
    explicit LineChartView(Rect frame = {});

    // The entry drawn nearest the point, within a few points of it.
    std::optional<Highlight> highlightAtPoint(Point point) const override;

    std::string kindName() const override { return "LineChartView"; }

protected:
    Point drawPositionOf(Highlight const& highlight) const override;
    // Each visible data set as a line through its present entries in x order, with a circle
    // at each entry when the set draws circles; values above the entries.
    void drawSeries(GraphicsContext& context) const override;
    void drawValues(GraphicsContext& context) const override;
    // Cross hairs through each highlighted entry, across the plot.
    void drawHighlights(GraphicsContext& context) const override;

private:
    // The points of a data set's present entries, in x order.
    std::vector<std::pair<Point, std::shared_ptr<ChartDataEntry>>> linePoints(ChartDataSet const& set) const;
};

}

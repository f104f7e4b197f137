#pragma once

#include <memory>
#include <optional>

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
};

}

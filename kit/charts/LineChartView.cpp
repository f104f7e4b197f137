#include "kit/charts/LineChartView.h"

#include <cmath>

namespace kit::charts {

namespace {

// How far from an entry's point the pointer may be and still highlight it.
constexpr double kMaximumHighlightDistance = 10;

}

std::shared_ptr<LineChartView> LineChartView::make(Rect frame)
{
    return std::make_shared<LineChartView>(frame);
}

LineChartView::LineChartView(Rect frame)
    : BarLineChartViewBase(frame)
{
}

std::optional<Highlight> LineChartView::highlightAtPoint(Point point) const
{
    if (isEmpty())
        return std::nullopt;
    std::optional<Highlight> best;
    double bestDistance = kMaximumHighlightDistance;
    for (std::size_t setIndex = 0; setIndex < data()->dataSetCount(); ++setIndex) {
        auto set = data()->dataSet(setIndex);
        if (!set->isVisible() || !set->isHighlightEnabled())
            continue;
        for (auto const& entry : set->entries()) {
            if (!entry->isPresent())
                continue;
            Point drawn = pixelForValues(entry->x(), entry->y());
            double distance = std::hypot(drawn.x - point.x, drawn.y - point.y);
            if (distance > bestDistance)
                continue;
            bestDistance = distance;
            best = Highlight { entry->x(), entry->y(), static_cast<int>(setIndex), -1, drawn };
        }
    }
    return best;
}

Point LineChartView::drawPositionOf(Highlight const& highlight) const
{
    return pixelForValues(highlight.x, highlight.y);
}

}

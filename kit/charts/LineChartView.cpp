#include "kit/charts/LineChartView.h"

#include <algorithm>
#include <cmath>

#include "kit/charts/ChartText.h"
#include "kit/ui/GraphicsContext.h"

namespace kit::charts {

namespace {

// How far from an entry's point the pointer may be and still highlight it.
constexpr double kMaximumHighlightDistance = 10;
constexpr double kCircleRadius = 4;
constexpr double kValueOffset = 6;
Color highlightLineColor()
{
    return Color::rgb(255 / 255.0, 187 / 255.0, 115 / 255.0);
}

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

std::vector<std::pair<Point, std::shared_ptr<ChartDataEntry>>> LineChartView::linePoints(ChartDataSet const& set) const
{
    std::vector<std::shared_ptr<ChartDataEntry>> entries;
    for (auto const& entry : set.entries()) {
        if (entry->isPresent())
            entries.push_back(entry);
    }
    std::stable_sort(entries.begin(), entries.end(), [](auto const& a, auto const& b) { return a->x() < b->x(); });
    std::vector<std::pair<Point, std::shared_ptr<ChartDataEntry>>> points;
    for (auto const& entry : entries)
        points.emplace_back(pixelForValues(entry->x(), entry->y()), entry);
    return points;
}

void LineChartView::drawSeries(GraphicsContext& context) const
{
    for (auto const& set : data()->dataSets()) {
        if (!set->isVisible())
            continue;
        auto points = linePoints(*set);
        if (points.empty())
            continue;
        auto line = std::dynamic_pointer_cast<LineChartDataSet>(set);
        context.save();
        context.setStrokeColor(set->color(0));
        context.setLineWidth(line ? line->lineWidth() : 1.0);
        BezierPath path;
        path.moveTo(points.front().first);
        for (std::size_t i = 1; i < points.size(); ++i)
            path.lineTo(points[i].first);
        context.stroke(path);
        if (!line || line->drawCirclesEnabled()) {
            context.setFillColor(set->color(0));
            for (auto const& [point, entry] : points)
                context.fill(BezierPath::oval({ point.x - kCircleRadius, point.y - kCircleRadius, 2 * kCircleRadius, 2 * kCircleRadius }));
        }
        context.restore();
    }
}

void LineChartView::drawValues(GraphicsContext& context) const
{
    for (std::size_t index = 0; index < data()->dataSetCount(); ++index) {
        auto const& set = *data()->dataSet(index);
        if (!set.isVisible() || !set.drawValuesEnabled())
            continue;
        for (auto const& [point, entry] : linePoints(set)) {
            ChartText::draw(context, valueText(set, entry->y(), entry.get(), static_cast<int>(index)), set.valueFont(),
                set.valueTextColor(), { point.x, point.y - kValueOffset }, TextPlacement::bottomCenter());
        }
    }
}

void LineChartView::drawHighlights(GraphicsContext& context) const
{
    Rect content = contentRect();
    context.save();
    context.setStrokeColor(highlightLineColor());
    context.setLineWidth(1);
    for (auto const& highlight : highlighted()) {
        Point at = pixelForValues(highlight.x, highlight.y);
        BezierPath path;
        path.moveTo({ at.x, content.minY() });
        path.lineTo({ at.x, content.maxY() });
        path.moveTo({ content.minX(), at.y });
        path.lineTo({ content.maxX(), at.y });
        context.stroke(path);
    }
    context.restore();
}

}

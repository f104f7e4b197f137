#include "kit/charts/PieChartView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kit::charts {

namespace {

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180;
}

double normalizedDegrees(double degrees)
{
    double value = std::fmod(degrees, 360.0);
    return value < 0 ? value + 360 : value;
}

double clampedFraction(double fraction)
{
    return isFiniteValue(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

}

std::shared_ptr<PieChartView> PieChartView::make(Rect frame)
{
    return std::make_shared<PieChartView>(frame);
}

PieChartView::PieChartView(Rect frame)
    : ChartViewBase(frame)
{
    // A pie uses all of its area; only the legend and the extra offsets take room.
    setMinOffset(0);
}

void PieChartView::setHoleRadiusPercent(double fraction)
{
    m_holeRadiusPercent = clampedFraction(fraction);
}

void PieChartView::setTransparentCircleRadiusPercent(double fraction)
{
    m_transparentCircleRadiusPercent = clampedFraction(fraction);
}

void PieChartView::setRotationAngle(double degrees)
{
    if (isFiniteValue(degrees))
        m_rotationAngle = normalizedDegrees(degrees);
}

Point PieChartView::centerCircleBox() const
{
    Rect content = contentRect();
    return { content.minX() + content.width() / 2, content.minY() + content.height() / 2 };
}

double PieChartView::radius() const
{
    Rect content = contentRect();
    return std::min(content.width(), content.height()) / 2;
}

std::vector<PieChartView::Slice> PieChartView::slices() const
{
    std::vector<Slice> result;
    auto set = pieData() ? pieData()->pieDataSet() : nullptr;
    if (!set || isEmpty())
        return result;
    auto share = [](ChartDataEntry const& entry) { return entry.isPresent() && entry.y() > 0 ? entry.y() : 0.0; };
    double total = 0;
    for (auto const& entry : set->entries())
        total += share(*entry);
    if (!(total > 0) || !isFiniteValue(total))
        return result;
    double start = m_rotationAngle;
    for (std::size_t i = 0; i < set->entryCount(); ++i) {
        double value = share(*set->entry(i));
        if (value <= 0)
            continue;
        double sweep = value / total * 360;
        result.push_back({ i, start, sweep });
        start += sweep;
    }
    return result;
}

std::optional<Highlight> PieChartView::highlightAtPoint(Point point) const
{
    Point center = centerCircleBox();
    double r = radius();
    double dx = point.x - center.x;
    double dy = point.y - center.y;
    double distance = std::hypot(dx, dy);
    if (!(r > 0) || distance > r || (m_drawHole && distance < r * m_holeRadiusPercent))
        return std::nullopt;
    auto set = pieData() ? pieData()->pieDataSet() : nullptr;
    if (!set || !set->isHighlightEnabled())
        return std::nullopt;
    double angle = normalizedDegrees(std::atan2(dy, dx) * 180 / std::numbers::pi - m_rotationAngle);
    for (auto const& slice : slices()) {
        double from = slice.startAngle - m_rotationAngle;
        if (angle >= from && angle < from + slice.sweepAngle) {
            Highlight highlight;
            highlight.x = static_cast<double>(slice.entryIndex);
            highlight.y = set->entry(slice.entryIndex)->y();
            highlight.dataSetIndex = 0;
            highlight.drawPosition = drawPositionOf(highlight);
            return highlight;
        }
    }
    return std::nullopt;
}

std::optional<Point> PieChartView::markerPosition(Highlight const& highlight) const
{
    if (highlight.dataSetIndex != 0)
        return std::nullopt;
    for (auto const& slice : slices()) {
        if (static_cast<double>(slice.entryIndex) != highlight.x)
            continue;
        Point center = centerCircleBox();
        double r = radius();
        double distance = m_drawHole ? (r + r * m_holeRadiusPercent) / 2 : r * 2 / 3;
        double angle = radians(slice.middleAngle());
        return Point { center.x + distance * std::cos(angle), center.y + distance * std::sin(angle) };
    }
    return std::nullopt;
}

Point PieChartView::drawPositionOf(Highlight const& highlight) const
{
    return markerPosition(highlight).value_or(centerCircleBox());
}

}

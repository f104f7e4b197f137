#include "kit/charts/PieChartView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/charts/ChartText.h"
#include "kit/ui/GraphicsContext.h"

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

BezierPath PieChartView::slicePath(Slice const& slice, double sliceSpace) const
{
    Point center = centerCircleBox();
    double outer = radius();
    double inner = m_drawHole ? outer * m_holeRadiusPercent : 0;
    double start = slice.startAngle;
    double end = slice.startAngle + slice.sweepAngle;
    // The space between slices is taken from both ends of each, measured on the outer edge.
    double gap = outer > 0 && slice.sweepAngle < 360 ? sliceSpace / outer * 180 / std::numbers::pi : 0;
    if (gap > 0 && gap < slice.sweepAngle) {
        start += gap / 2;
        end -= gap / 2;
    }
    BezierPath path;
    auto pointAt = [&](double r, double degrees) {
        return Point { center.x + r * std::cos(radians(degrees)), center.y + r * std::sin(radians(degrees)) };
    };
    path.moveTo(pointAt(outer, start));
    path.appendArc(center, outer, start, end);
    if (inner > 0) {
        path.lineTo(pointAt(inner, end));
        path.appendArc(center, inner, end, start, true);
    } else {
        path.lineTo(center);
    }
    path.close();
    return path;
}

void PieChartView::drawData(GraphicsContext& context) const
{
    auto set = pieData() ? pieData()->pieDataSet() : nullptr;
    if (!set || !(radius() > 0))
        return;
    auto slices = this->slices();
    for (auto const& slice : slices) {
        context.setFillColor(set->color(slice.entryIndex));
        context.fill(slicePath(slice, set->sliceSpace()));
    }
    context.setFillColor(highlightOverlayColor());
    for (auto const& highlight : highlighted()) {
        for (auto const& slice : slices) {
            if (highlight.dataSetIndex == 0 && static_cast<double>(slice.entryIndex) == highlight.x)
                context.fill(slicePath(slice, set->sliceSpace()));
        }
    }
    drawHole(context);
    drawCenterText(context);
    drawValuesAndLabels(context);
}

void PieChartView::drawHole(GraphicsContext& context) const
{
    if (!m_drawHole)
        return;
    Point center = centerCircleBox();
    auto circle = [&](double r) { return BezierPath::oval({ center.x - r, center.y - r, 2 * r, 2 * r }); };
    double r = radius();
    double hole = r * m_holeRadiusPercent;
    double transparent = r * m_transparentCircleRadiusPercent;
    if (transparent > hole) {
        BezierPath ring = circle(transparent);
        ring.appendPath(circle(hole));
        ring.setWindingRule(BezierPath::WindingRule::EvenOdd);
        context.setFillColor(m_transparentCircleColor);
        context.fill(ring);
    }
    if (hole > 0) {
        context.setFillColor(m_holeColor);
        context.fill(circle(hole));
    }
}

void PieChartView::drawCenterText(GraphicsContext& context) const
{
    if (!m_drawHole || !m_drawCenterText || !m_centerText || m_centerText->string().empty())
        return;
    // Laid out in the square inside the hole, centred in it.
    double side = std::sqrt(2.0) * radius() * m_holeRadiusPercent;
    Size size = ChartText::size(*m_centerText);
    double width = std::min(size.width, side);
    double height = std::min(size.height, side);
    Point center = centerCircleBox();
    ChartText::draw(context, *m_centerText, { center.x - width / 2, center.y - height / 2, width, height });
}

void PieChartView::drawValuesAndLabels(GraphicsContext& context) const
{
    auto set = pieData()->pieDataSet();
    for (auto const& slice : slices()) {
        auto entry = set->pieEntry(slice.entryIndex);
        Highlight highlight;
        highlight.x = static_cast<double>(slice.entryIndex);
        auto at = markerPosition(highlight);
        if (!entry || !at)
            continue;
        if (set->drawIconsEnabled() && entry->icon())
            drawIcon(context, *entry->icon(), *at);
        std::string value = set->drawValuesEnabled() ? valueText(*set, entry->value(), entry.get(), 0) : std::string();
        std::string label = m_drawEntryLabels ? entry->label().value_or("") : std::string();
        Color labelColor = set->entryLabelColor().value_or(m_entryLabelColor);
        if (!value.empty() && !label.empty()) {
            ChartText::draw(context, value, set->valueFont(), set->valueTextColor(), *at, TextPlacement::bottomCenter());
            ChartText::draw(context, label, m_entryLabelFont, labelColor, *at, TextPlacement::topCenter());
            continue;
        }
        ChartText::draw(context, value, set->valueFont(), set->valueTextColor(), *at, TextPlacement::center());
        ChartText::draw(context, label, m_entryLabelFont, labelColor, *at, TextPlacement::center());
    }
}

}

#include "kit/charts/BarLineChartViewBase.h"

#include <algorithm>

#include "kit/charts/ChartText.h"
#include "kit/ui/GraphicsContext.h"

namespace kit::charts {

namespace {

// Room between an axis's labels and the plot.
constexpr double kAxisLabelOffset = 5;
constexpr double kGridLineWidth = 0.5;
constexpr double kAxisLineWidth = 0.5;
constexpr double kZeroLineWidth = 1;

void strokeLine(GraphicsContext& context, Point from, Point to)
{
    BezierPath path;
    path.moveTo(from);
    path.lineTo(to);
    context.stroke(path);
}

bool isInside(double value, double low, double high)
{
    constexpr double kSlack = 0.01;
    return value >= low - kSlack && value <= high + kSlack;
}

}

BarLineChartViewBase::BarLineChartViewBase(Rect frame)
    : ChartViewBase(frame)
    , m_xAxis(std::make_shared<XAxis>())
    , m_leftAxis(std::make_shared<YAxis>(AxisDependency::Left))
    , m_rightAxis(std::make_shared<YAxis>(AxisDependency::Right))
{
}

ChartData::Range BarLineChartViewBase::xRangeForData() const
{
    auto range = data() ? data()->xRange() : std::nullopt;
    return range.value_or(ChartData::Range {});
}

void BarLineChartViewBase::calculateAxes() const
{
    auto x = xRangeForData();
    m_xAxis->calculate(x.min, x.max);
    auto y = (data() ? data()->yRange() : std::nullopt).value_or(ChartData::Range {});
    m_leftAxis->calculateForValues(y.min, y.max);
    m_rightAxis->calculateForValues(y.min, y.max);
}

ChartViewBase::Offsets BarLineChartViewBase::axisOffsets() const
{
    calculateAxes();
    Offsets offsets;
    Size left = m_leftAxis->maximumLabelSize();
    if (left.width > 0)
        offsets.left = left.width + kAxisLabelOffset;
    Size right = m_rightAxis->maximumLabelSize();
    if (right.width > 0)
        offsets.right = right.width + kAxisLabelOffset;
    Size xLabels = m_xAxis->maximumLabelSize();
    if (xLabels.height > 0) {
        if (m_xAxis->hasLabelsBelow())
            offsets.bottom = xLabels.height + kAxisLabelOffset;
        if (m_xAxis->hasLabelsAbove())
            offsets.top = xLabels.height + kAxisLabelOffset;
    }
    return offsets;
}

Point BarLineChartViewBase::pixelForValues(double x, double y) const
{
    Rect content = contentRect();
    double xMin = m_xAxis->computedMinimum();
    double xSpan = m_xAxis->computedMaximum() - xMin;
    double yMin = m_leftAxis->computedMinimum();
    double ySpan = m_leftAxis->computedMaximum() - yMin;
    double px = content.minX() + (x - xMin) / xSpan * content.width();
    double py = content.maxY() - (y - yMin) / ySpan * content.height();
    if (!isFiniteValue(px))
        px = content.minX();
    if (!isFiniteValue(py))
        py = content.maxY();
    return { std::clamp(px, content.minX(), content.maxX()), std::clamp(py, content.minY(), content.maxY()) };
}

double BarLineChartViewBase::yPixel(YAxis const& axis, double value) const
{
    Rect content = contentRect();
    double span = axis.computedMaximum() - axis.computedMinimum();
    return content.maxY() - (value - axis.computedMinimum()) / span * content.height();
}

void BarLineChartViewBase::drawData(GraphicsContext& context) const
{
    Rect content = contentRect();
    drawGridLines(context);
    context.save();
    context.clipToRect(content);
    drawSeries(context);
    context.restore();
    drawAxisLines(context);
    drawAxisLabels(context);
    drawValues(context);
    drawHighlights(context);
}

void BarLineChartViewBase::drawGridLines(GraphicsContext& context) const
{
    Rect content = contentRect();
    context.save();
    context.setLineWidth(kGridLineWidth);
    if (m_xAxis->isEnabled() && m_xAxis->drawGridLinesEnabled()) {
        context.setStrokeColor(m_xAxis->gridColor());
        for (double value : m_xAxis->entries()) {
            double x = pixelForValues(value, 0).x;
            if (isInside(x, content.minX(), content.maxX()))
                strokeLine(context, { x, content.minY() }, { x, content.maxY() });
        }
    }
    for (auto const& axis : { m_leftAxis, m_rightAxis }) {
        if (!axis->isEnabled())
            continue;
        if (axis->drawGridLinesEnabled()) {
            context.setStrokeColor(axis->gridColor());
            context.setLineWidth(kGridLineWidth);
            for (double value : axis->entries()) {
                double y = yPixel(*axis, value);
                if (isInside(y, content.minY(), content.maxY()))
                    strokeLine(context, { content.minX(), y }, { content.maxX(), y });
            }
        }
        double zero = yPixel(*axis, 0);
        if (axis->drawZeroLineEnabled() && isInside(zero, content.minY(), content.maxY())) {
            context.setStrokeColor(axis->zeroLineColor());
            context.setLineWidth(kZeroLineWidth);
            strokeLine(context, { content.minX(), zero }, { content.maxX(), zero });
        }
    }
    context.restore();
}

void BarLineChartViewBase::drawAxisLines(GraphicsContext& context) const
{
    Rect content = contentRect();
    context.save();
    context.setLineWidth(kAxisLineWidth);
    if (m_xAxis->isEnabled() && m_xAxis->drawAxisLineEnabled()) {
        context.setStrokeColor(m_xAxis->axisLineColor());
        auto position = m_xAxis->labelPosition();
        bool top = position == XAxisLabelPosition::Top || position == XAxisLabelPosition::TopInside || position == XAxisLabelPosition::BothSided;
        bool bottom = position != XAxisLabelPosition::Top && position != XAxisLabelPosition::TopInside;
        if (top)
            strokeLine(context, { content.minX(), content.minY() }, { content.maxX(), content.minY() });
        if (bottom)
            strokeLine(context, { content.minX(), content.maxY() }, { content.maxX(), content.maxY() });
    }
    for (auto const& axis : { m_leftAxis, m_rightAxis }) {
        if (!axis->isEnabled() || !axis->drawAxisLineEnabled())
            continue;
        context.setStrokeColor(axis->axisLineColor());
        double x = axis->axisDependency() == AxisDependency::Left ? content.minX() : content.maxX();
        strokeLine(context, { x, content.minY() }, { x, content.maxY() });
    }
    context.restore();
}

void BarLineChartViewBase::drawAxisLabels(GraphicsContext& context) const
{
    Rect content = contentRect();
    auto const& x = *m_xAxis;
    if (x.isEnabled() && x.drawLabelsEnabled()) {
        struct Row {
            bool shown;
            double y;
            TextPlacement placement;
        };
        auto position = x.labelPosition();
        Row const rows[] = {
            { position == XAxisLabelPosition::Bottom || position == XAxisLabelPosition::BothSided, content.maxY() + kAxisLabelOffset, TextPlacement::topCenter() },
            { position == XAxisLabelPosition::Top || position == XAxisLabelPosition::BothSided, content.minY() - kAxisLabelOffset, TextPlacement::bottomCenter() },
            { position == XAxisLabelPosition::TopInside, content.minY() + kAxisLabelOffset, TextPlacement::topCenter() },
            { position == XAxisLabelPosition::BottomInside, content.maxY() - kAxisLabelOffset, TextPlacement::bottomCenter() },
        };
        for (double value : x.entries()) {
            double px = pixelForValues(value, 0).x;
            if (!isInside(px, content.minX(), content.maxX()))
                continue;
            std::string text = x.label(value);
            for (auto const& row : rows) {
                if (!row.shown)
                    continue;
                Point at { px, row.y };
                if (x.avoidFirstLastClippingEnabled()) {
                    Rect box = ChartText::box(text, x.labelFont(), at, row.placement);
                    at.x += std::max(0.0, -box.minX()) - std::max(0.0, box.maxX() - drawingSize().width);
                }
                ChartText::draw(context, text, x.labelFont(), x.labelTextColor(), at, row.placement);
            }
        }
    }
    for (auto const& axis : { m_leftAxis, m_rightAxis }) {
        if (!axis->isEnabled() || !axis->drawLabelsEnabled())
            continue;
        bool left = axis->axisDependency() == AxisDependency::Left;
        for (double value : axis->entries()) {
            double y = yPixel(*axis, value);
            if (!isInside(y, content.minY(), content.maxY()))
                continue;
            Point at { left ? content.minX() - kAxisLabelOffset : content.maxX() + kAxisLabelOffset, y };
            ChartText::draw(context, axis->label(value), axis->labelFont(), axis->labelTextColor(), at,
                left ? TextPlacement::rightMiddle() : TextPlacement::leftMiddle());
        }
    }
}

}

#include "kit/charts/BarChartView.h"

#include <algorithm>

#include "kit/charts/ChartText.h"
#include "kit/ui/GraphicsContext.h"

namespace kit::charts {

namespace {

Rect rectBetween(Point a, Point b)
{
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y) };
}

// Room between a bar and its value.
constexpr double kValueOffset = 4.5;

Point center(Rect rect)
{
    return { rect.minX() + rect.width() / 2, rect.minY() + rect.height() / 2 };
}

}

std::shared_ptr<BarChartView> BarChartView::make(Rect frame)
{
    return std::make_shared<BarChartView>(frame);
}

BarChartView::BarChartView(Rect frame)
    : BarLineChartViewBase(frame)
{
}

ChartData::Range BarChartView::xRangeForData() const
{
    auto range = BarLineChartViewBase::xRangeForData();
    auto bars = barData();
    double half = bars ? bars->barWidth() / 2 : 0.5;
    if (!isFiniteValue(half) || half < 0)
        half = 0;
    if (data() && data()->xRange())
        return { range.min - half, range.max + half };
    return range;
}

std::vector<BarChartView::BarLayout> BarChartView::barLayouts() const
{
    std::vector<BarLayout> layouts;
    auto bars = barData();
    if (!bars || isEmpty())
        return layouts;
    double half = std::max(0.0, bars->barWidth() / 2);
    if (!isFiniteValue(half))
        half = 0;
    // The geometry below reads the axes that this brings up to date.
    contentRect();
    for (std::size_t setIndex = 0; setIndex < bars->dataSetCount(); ++setIndex) {
        auto set = std::dynamic_pointer_cast<BarChartDataSet>(bars->dataSet(setIndex));
        if (!set || !set->isVisible())
            continue;
        for (std::size_t entryIndex = 0; entryIndex < set->entryCount(); ++entryIndex) {
            auto entry = set->barEntry(entryIndex);
            if (!entry || !entry->isPresent())
                continue;
            double left = entry->x() - half;
            double right = entry->x() + half;
            BarLayout layout { setIndex, entryIndex, entry, {}, {} };
            layout.bounds = rectBetween(pixelForValues(left, entry->positiveSum()), pixelForValues(right, entry->negativeSum()));
            if (entry->yValues()) {
                double positive = 0;
                double negative = 0;
                for (double value : *entry->yValues()) {
                    double from = value < 0 ? negative : positive;
                    double to = isFiniteValue(value) ? from + value : from;
                    (value < 0 ? negative : positive) = to;
                    layout.parts.push_back(rectBetween(pixelForValues(left, from), pixelForValues(right, to)));
                }
            }
            layouts.push_back(std::move(layout));
        }
    }
    return layouts;
}

std::optional<Rect> BarChartView::barBounds(BarChartDataEntry const& entry) const
{
    for (auto const& layout : barLayouts()) {
        if (layout.entry.get() == &entry)
            return layout.bounds;
    }
    return std::nullopt;
}

std::optional<Highlight> BarChartView::highlightAtPoint(Point point) const
{
    auto layouts = barLayouts();
    // Later data sets are drawn over earlier ones.
    for (auto it = layouts.rbegin(); it != layouts.rend(); ++it) {
        auto set = data()->dataSet(it->dataSetIndex);
        if (!set->isHighlightEnabled() || !it->bounds.contains(point))
            continue;
        Highlight highlight;
        highlight.x = it->entry->x();
        highlight.y = it->entry->y();
        highlight.dataSetIndex = static_cast<int>(it->dataSetIndex);
        if (it->entry->yValues()) {
            auto part = std::find_if(it->parts.begin(), it->parts.end(), [&](Rect const& rect) { return rect.contains(point); });
            if (part == it->parts.end())
                continue;
            auto index = static_cast<std::size_t>(part - it->parts.begin());
            highlight.stackIndex = static_cast<int>(index);
            highlight.y = (*it->entry->yValues())[index];
        }
        highlight.drawPosition = drawPositionOf(highlight);
        return highlight;
    }
    return std::nullopt;
}

Point BarChartView::drawPositionOf(Highlight const& highlight) const
{
    for (auto const& layout : barLayouts()) {
        if (static_cast<int>(layout.dataSetIndex) != highlight.dataSetIndex || layout.entry->x() != highlight.x)
            continue;
        Rect rect = layout.bounds;
        double value = layout.entry->y();
        if (highlight.stackIndex >= 0 && static_cast<std::size_t>(highlight.stackIndex) < layout.parts.size()) {
            rect = layout.parts[static_cast<std::size_t>(highlight.stackIndex)];
            value = (*layout.entry->yValues())[static_cast<std::size_t>(highlight.stackIndex)];
        }
        return { rect.minX() + rect.width() / 2, value < 0 ? rect.maxY() : rect.minY() };
    }
    return {};
}

void BarChartView::drawSeries(GraphicsContext& context) const
{
    for (auto const& layout : barLayouts()) {
        auto const& set = *data()->dataSet(layout.dataSetIndex);
        if (layout.parts.empty()) {
            context.setFillColor(set.color(layout.entryIndex));
            context.fillRect(layout.bounds);
            continue;
        }
        for (std::size_t part = 0; part < layout.parts.size(); ++part) {
            context.setFillColor(set.color(part));
            context.fillRect(layout.parts[part]);
        }
    }
}

void BarChartView::drawValues(GraphicsContext& context) const
{
    for (auto const& layout : barLayouts()) {
        auto set = std::dynamic_pointer_cast<BarChartDataSet>(data()->dataSet(layout.dataSetIndex));
        if (!set)
            continue;
        drawIconOf(context, *set, layout);
        if (!set->drawValuesEnabled())
            continue;
        auto index = static_cast<int>(layout.dataSetIndex);
        auto const& entry = *layout.entry;
        if (layout.parts.empty() || set->drawsStackTotalOnly()) {
            double value = entry.y();
            if (!isFiniteValue(value))
                continue;
            Rect bar = layout.bounds;
            bool below = value < 0;
            Point at { bar.minX() + bar.width() / 2, below ? bar.maxY() + kValueOffset : bar.minY() - kValueOffset };
            ChartText::draw(context, valueText(*set, value, &entry, index), set->valueFont(), set->valueTextColor(), at,
                below ? TextPlacement::topCenter() : TextPlacement::bottomCenter());
            continue;
        }
        auto const& values = *entry.yValues();
        for (std::size_t part = 0; part < layout.parts.size() && part < values.size(); ++part) {
            if (!isFiniteValue(values[part]) || values[part] == 0)
                continue;
            ChartText::draw(context, valueText(*set, values[part], &entry, index), set->valueFont(), set->valueTextColor(),
                center(layout.parts[part]), TextPlacement::center());
        }
    }
}

void BarChartView::drawIconOf(GraphicsContext& context, BarChartDataSet const& set, BarLayout const& layout) const
{
    auto const& icon = layout.entry->icon();
    if (!set.drawIconsEnabled() || !icon)
        return;
    // Above a bar's value (below a negative bar's), so that both can show.
    bool below = layout.entry->y() < 0;
    double room = kValueOffset + (set.drawValuesEnabled() ? ChartText::size("0", set.valueFont()).height : 0) + icon->size().height / 2;
    Rect bar = layout.bounds;
    drawIcon(context, *icon, { bar.minX() + bar.width() / 2, below ? bar.maxY() + room : bar.minY() - room });
}

void BarChartView::drawHighlights(GraphicsContext& context) const
{
    if (highlighted().empty())
        return;
    auto layouts = barLayouts();
    context.setFillColor(highlightOverlayColor());
    for (auto const& highlight : highlighted()) {
        for (auto const& layout : layouts) {
            if (static_cast<int>(layout.dataSetIndex) != highlight.dataSetIndex || layout.entry->x() != highlight.x)
                continue;
            auto stack = static_cast<std::size_t>(highlight.stackIndex);
            bool part = highlight.stackIndex >= 0 && stack < layout.parts.size();
            context.fillRect(part ? layout.parts[stack] : layout.bounds);
            break;
        }
    }
}

}

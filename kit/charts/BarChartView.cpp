#include "kit/charts/BarChartView.h"

#include <algorithm>

namespace kit::charts {

namespace {

Rect rectBetween(Point a, Point b)
{
    return { std::min(a.x, b.x), std::min(a.y, b.y), std::abs(a.x - b.x), std::abs(a.y - b.y) };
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

}

#include "kit/charts/ChartViewBase.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "kit/charts/ChartText.h"
#include "kit/ui/Control.h"
#include "kit/ui/GraphicsContext.h"

namespace kit::charts {

namespace {

constexpr double kLegendOffset = 5;

std::string number(double value)
{
    if (!isFiniteValue(value))
        return std::isnan(value) ? "nan" : (value > 0 ? "inf" : "-inf");
    return fmt::format("{}", value);
}

std::string quotedOrNone(std::optional<std::string> const& text)
{
    return text ? quotedForDescription(*text) : "(none)";
}

}

ChartViewBase::ChartViewBase(Rect frame)
    : View(frame)
    , m_drawingSize(frame.size)
{
    // The observation lives in the view's own bag, so the callback never outlives `this`.
    observeValueForKey("frame", KeyValueObservingOptions::New, [this](KeyValueChange const&) { observeValueForKeyPath("frame", this); })
        .disposedBy(m_disposeBag);
}

ChartViewBase::~ChartViewBase() = default;

void ChartViewBase::setData(std::shared_ptr<ChartData> data)
{
    m_data = std::move(data);
    m_highlighted.clear();
    m_pressed.reset();
    notifyDataSetChanged();
}

void ChartViewBase::clear()
{
    m_data.reset();
    m_highlighted.clear();
    m_pressed.reset();
    setNeedsDisplay();
}

void ChartViewBase::notifyDataSetChanged()
{
    ++m_dataChangeCount;
    dropStaleHighlights();
    setNeedsDisplay();
}

void ChartViewBase::dropStaleHighlights()
{
    std::erase_if(m_highlighted, [this](Highlight const& highlight) {
        return !m_data || !m_data->entryForHighlight(highlight);
    });
}

bool ChartViewBase::isEmpty() const
{
    return !m_data || m_data->presentEntryCount() == 0;
}

void ChartViewBase::observeValueForKeyPath(std::string const& keyPath, void const* object)
{
    if (object != this || (keyPath != "frame" && keyPath != "bounds"))
        return;
    m_drawingSize = frame().size;
    setNeedsDisplay();
}

std::vector<ChartViewBase::LegendEntry> ChartViewBase::legendEntries() const
{
    std::vector<LegendEntry> entries;
    if (!m_data)
        return entries;
    for (auto const& set : m_data->dataSets()) {
        if (auto pie = std::dynamic_pointer_cast<PieChartDataSet>(set)) {
            for (std::size_t i = 0; i < pie->entryCount(); ++i) {
                auto entry = pie->pieEntry(i);
                if (entry && entry->isPresent())
                    entries.push_back({ entry->label().value_or(""), pie->color(i) });
            }
            continue;
        }
        auto bars = std::dynamic_pointer_cast<BarChartDataSet>(set);
        if (bars && bars->isStacked()) {
            for (std::size_t i = 0; i < bars->stackSize(); ++i) {
                auto const& labels = bars->stackLabels();
                entries.push_back({ i < labels.size() ? labels[i] : std::string(), bars->color(i) });
            }
            continue;
        }
        if (set->label())
            entries.push_back({ *set->label(), set->color(0) });
    }
    return entries;
}

double ChartViewBase::legendLineHeight() const
{
    return std::max(m_legend.formSize, ChartText::size(" ", m_legend.font).height);
}

Size ChartViewBase::legendSize() const
{
    if (!m_legend.enabled)
        return {};
    auto entries = legendEntries();
    if (entries.empty())
        return {};
    double lineHeight = legendLineHeight();
    auto entryWidth = [this](LegendEntry const& entry) {
        return m_legend.formSize + m_legend.formToTextSpace + ChartText::size(entry.label, m_legend.font).width;
    };
    Size size;
    auto count = static_cast<double>(entries.size());
    if (m_legend.orientation == Legend::Orientation::Vertical) {
        for (auto const& entry : entries)
            size.width = std::max(size.width, entryWidth(entry));
        size.height = count * lineHeight + (count - 1) * m_legend.yEntrySpace;
    } else {
        for (auto const& entry : entries)
            size.width += entryWidth(entry);
        size.width += (count - 1) * m_legend.xEntrySpace;
        size.height = lineHeight;
    }
    // A legend never takes more than most of the chart.
    size.width = std::min(size.width, m_drawingSize.width * 0.95);
    size.height = std::min(size.height, m_drawingSize.height * 0.95);
    return size;
}

ChartViewBase::Offsets ChartViewBase::legendOffsets() const
{
    Offsets offsets;
    Size size = legendSize();
    if (size.width <= 0 || size.height <= 0)
        return offsets;
    bool vertical = m_legend.orientation == Legend::Orientation::Vertical;
    if (vertical && m_legend.horizontalAlignment == Legend::HorizontalAlignment::Left) {
        offsets.left = size.width + kLegendOffset;
        return offsets;
    }
    if (vertical && m_legend.horizontalAlignment == Legend::HorizontalAlignment::Right) {
        offsets.right = size.width + kLegendOffset;
        return offsets;
    }
    if (m_legend.verticalAlignment == Legend::VerticalAlignment::Top)
        offsets.top = size.height + kLegendOffset;
    else if (m_legend.verticalAlignment == Legend::VerticalAlignment::Bottom)
        offsets.bottom = size.height + kLegendOffset;
    return offsets;
}

Rect ChartViewBase::legendRect() const
{
    Size size = legendSize();
    if (size.width <= 0 || size.height <= 0)
        return {};
    double x = m_minOffset;
    if (m_legend.horizontalAlignment == Legend::HorizontalAlignment::Center)
        x = (m_drawingSize.width - size.width) / 2;
    else if (m_legend.horizontalAlignment == Legend::HorizontalAlignment::Right)
        x = m_drawingSize.width - m_minOffset - size.width;
    double y = m_minOffset;
    if (m_legend.verticalAlignment == Legend::VerticalAlignment::Center)
        y = (m_drawingSize.height - size.height) / 2;
    else if (m_legend.verticalAlignment == Legend::VerticalAlignment::Bottom)
        y = m_drawingSize.height - m_minOffset - size.height;
    return { std::max(0.0, x), std::max(0.0, y), size.width, size.height };
}

ViewPortHandler ChartViewBase::viewPortHandler() const
{
    if (m_viewPortWhileDrawing)
        return *m_viewPortWhileDrawing;
    Offsets legend = legendOffsets();
    Offsets axes = axisOffsets();
    double left = m_minOffset + m_extraOffsets.left + legend.left + axes.left;
    double right = m_minOffset + m_extraOffsets.right + legend.right + axes.right;
    double top = m_minOffset + m_extraOffsets.top + legend.top + axes.top;
    double bottom = m_minOffset + m_extraOffsets.bottom + legend.bottom + axes.bottom;
    double width = std::max(0.0, m_drawingSize.width - left - right);
    double height = std::max(0.0, m_drawingSize.height - top - bottom);
    return { m_drawingSize, Rect(std::min(left, m_drawingSize.width), std::min(top, m_drawingSize.height), width, height) };
}

void ChartViewBase::highlightValue(std::optional<Highlight> highlight, bool callDelegate)
{
    std::shared_ptr<ChartDataEntry> entry;
    if (highlight && m_data)
        entry = m_data->entryForHighlight(*highlight);
    setNeedsDisplay();
    if (!entry) {
        m_highlighted.clear();
        if (callDelegate) {
            if (auto delegate = m_delegate.lock())
                delegate->chartValueNothingSelected(*this);
        }
        return;
    }
    highlight->drawPosition = drawPositionOf(*highlight);
    m_highlighted = { *highlight };
    if (callDelegate) {
        if (auto delegate = m_delegate.lock())
            delegate->chartValueSelected(*this, *entry, *highlight);
    }
}

void ChartViewBase::highlightValue(double x, int dataSetIndex, int stackIndex, bool callDelegate)
{
    if (!m_data || dataSetIndex < 0 || static_cast<std::size_t>(dataSetIndex) >= m_data->dataSetCount()) {
        highlightValue(std::nullopt, callDelegate);
        return;
    }
    Highlight highlight;
    highlight.x = x;
    highlight.dataSetIndex = dataSetIndex;
    highlight.stackIndex = stackIndex;
    if (auto entry = m_data->entryForHighlight(highlight)) {
        highlight.y = entry->y();
        auto bar = std::dynamic_pointer_cast<BarChartDataEntry>(entry);
        if (bar && bar->yValues() && stackIndex >= 0 && static_cast<std::size_t>(stackIndex) < bar->yValues()->size())
            highlight.y = (*bar->yValues())[static_cast<std::size_t>(stackIndex)];
    }
    highlightValue(highlight, callDelegate);
}

Point ChartViewBase::pointInView(Event const& event) const
{
    return convertPointFromView(event.locationInWindow(), nullptr);
}

void ChartViewBase::mouseDown(Event const& event)
{
    m_pressed = highlightAtPoint(pointInView(event));
}

void ChartViewBase::mouseUp(Event const& event)
{
    m_pressed.reset();
    if (!m_highlightPerTap || isEmpty())
        return;
    auto highlight = highlightAtPoint(pointInView(event));
    bool again = highlight && !m_highlighted.empty() && m_highlighted.front().sameValue(*highlight);
    highlightValue(again ? std::nullopt : highlight, true);
}

void ChartViewBase::mouseDragged(Event const& event)
{
    if (!highlightsByDragging() || isEmpty())
        return;
    auto highlight = highlightAtPoint(pointInView(event));
    bool same = highlight && !m_highlighted.empty() && m_highlighted.front().sameValue(*highlight);
    if (!same && (highlight || !m_highlighted.empty()))
        highlightValue(highlight, true);
}

void ChartViewBase::draw(Rect)
{
    if (auto context = GraphicsContext::current())
        drawChart(*context);
}

void ChartViewBase::drawChart(GraphicsContext& context) const
{
    Size size = m_drawingSize;
    if (!isFiniteValue(size.width) || !isFiniteValue(size.height) || size.width <= 0 || size.height <= 0)
        return;
    context.save();
    context.setAppearance(effectiveAppearance());
    context.clipToRect({ 0, 0, size.width, size.height });
    if (isEmpty()) {
        drawNoData(context);
    } else {
        // Every position drawn comes from the one layout; computing it once spares measuring
        // each axis label again for every bar, line and label.
        m_viewPortWhileDrawing = viewPortHandler();
        drawData(context);
        drawLegend(context);
        drawDescription(context);
        m_viewPortWhileDrawing.reset();
    }
    context.restore();
}

void ChartViewBase::drawNoData(GraphicsContext& context) const
{
    if (m_noDataText.empty())
        return;
    TextAttributes attributes;
    attributes.font = m_noDataFont;
    attributes.foregroundColor = m_noDataTextColor;
    ParagraphStyle line;
    line.alignment = m_noDataTextAlignment;
    line.lineBreakMode = LineBreakMode::ByTruncatingTail;
    attributes.paragraphStyle = line;
    AttributedString text(m_noDataText, attributes);
    double height = ChartText::size(text).height;
    ChartText::draw(context, text, { 0, (m_drawingSize.height - height) / 2, m_drawingSize.width, height });
}

void ChartViewBase::drawLegend(GraphicsContext& context) const
{
    Rect rect = legendRect();
    if (rect.isEmpty())
        return;
    context.save();
    context.clipToRect(rect);
    double lineHeight = legendLineHeight();
    Point origin = rect.origin;
    for (auto const& entry : legendEntries()) {
        context.setFillColor(entry.color);
        context.fillRect({ origin.x, origin.y + (lineHeight - m_legend.formSize) / 2, m_legend.formSize, m_legend.formSize });
        double textX = origin.x + m_legend.formSize + m_legend.formToTextSpace;
        ChartText::draw(context, entry.label, m_legend.font, m_legend.textColor, { textX, origin.y + lineHeight / 2 }, TextPlacement::leftMiddle());
        if (m_legend.orientation == Legend::Orientation::Vertical)
            origin.y += lineHeight + m_legend.yEntrySpace;
        else
            origin.x = textX + ChartText::size(entry.label, m_legend.font).width + m_legend.xEntrySpace;
    }
    context.restore();
}

void ChartViewBase::drawDescription(GraphicsContext& context) const
{
    if (!m_description.enabled || !m_description.text || m_description.text->empty())
        return;
    constexpr double kInset = 8;
    ChartText::draw(context, *m_description.text, m_description.font, m_description.textColor,
        { m_drawingSize.width - kInset, m_drawingSize.height - kInset }, TextPlacement::bottomRight());
}

void ChartViewBase::drawIcon(GraphicsContext& context, Image const& icon, Point center)
{
    Size size = icon.size();
    if (!(size.width > 0) || !(size.height > 0))
        return;
    context.drawImage(icon, { center.x - size.width / 2, center.y - size.height / 2, size.width, size.height });
}

std::string ChartViewBase::valueText(ChartDataSet const& set, double value, ChartDataEntry const* entry, int dataSetIndex) const
{
    ViewPortHandler handler = viewPortHandler();
    if (auto formatter = set.valueFormatter())
        return formatter->stringForValue(value, entry, dataSetIndex, &handler);
    return DefaultValueFormatter(1).stringForValue(value, entry, dataSetIndex, &handler);
}

std::string ChartViewBase::describeData() const
{
    if (!m_data)
        return "(no data)\n";
    std::string text = m_data->kindName() + "\n";
    for (auto const& set : m_data->dataSets()) {
        text += fmt::format("  {} {} entries={}", set->kindName(), quotedOrNone(set->label()), set->entryCount());
        std::vector<std::string> colors;
        for (auto const& color : set->colors())
            colors.push_back(color.description());
        text += fmt::format(" colors={}", fmt::join(colors, ","));
        text += set->drawValuesEnabled() ? " values" : " novalues";
        if (auto bars = std::dynamic_pointer_cast<BarChartDataSet>(set); bars && !bars->stackLabels().empty()) {
            std::vector<std::string> labels;
            for (auto const& label : bars->stackLabels())
                labels.push_back(quotedForDescription(label));
            text += fmt::format(" stacks=[{}]", fmt::join(labels, ", "));
        }
        text += "\n";
        for (auto const& entry : set->entries()) {
            if (auto pie = std::dynamic_pointer_cast<PieChartDataEntry>(entry)) {
                text += fmt::format("    value={} label={}", number(pie->value()), quotedOrNone(pie->label()));
            } else {
                text += fmt::format("    x={} y={}", number(entry->x()), number(entry->y()));
                auto bar = std::dynamic_pointer_cast<BarChartDataEntry>(entry);
                if (bar && bar->yValues()) {
                    std::vector<std::string> parts;
                    for (double value : *bar->yValues())
                        parts.push_back(number(value));
                    text += fmt::format(" stack=[{}]", fmt::join(parts, ", "));
                }
            }
            if (entry->icon())
                text += " icon=" + entry->icon()->name();
            if (entry->data().has_value())
                text += " data";
            if (!entry->isPresent())
                text += " absent";
            text += "\n";
        }
    }
    return text;
}

void ChartViewBase::describeProperties(std::vector<std::string>& parts) const
{
    View::describeProperties(parts);
    if (isEmpty())
        parts.push_back("noData=" + quotedForDescription(m_noDataText));
    else
        parts.push_back(fmt::format("entries={}", m_data->presentEntryCount()));
}

}

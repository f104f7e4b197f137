#include "frameworks/MoviraUI/TimelineContainerView.h"

#include <algorithm>
#include <cmath>

#include "frameworks/MoviraUI/Appearance.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/BezierPath.h"
#include "kit/ui/Event.h"
#include "kit/ui/Font.h"
#include "kit/ui/GraphicsContext.h"

namespace {

// A drag shorter than this many points is still a click.
constexpr double kClickTolerance = 2;

double span(DateRangeHolder const& range) { return std::max(0.0, range.duration()); }

}

TimelineContainerView::TimelineContainerView(kit::Rect frame) : kit::View(frame) { }

void TimelineContainerView::setRepresentedRange(DateRangeHolder range)
{
    if (range.end < range.start)
        std::swap(range.start, range.end);
    m_representedRange = range;
    m_visibleRange = range;
    setNeedsDisplay();
}

void TimelineContainerView::setVisibleRange(DateRangeHolder range)
{
    auto const represented = span(m_representedRange);
    auto const wanted = std::clamp(span(range), std::min(kMinimumVisibleSpan, represented), represented);
    auto start = range.start.timeIntervalSince1970() + (span(range) - wanted) / 2;
    start = std::clamp(start, m_representedRange.start.timeIntervalSince1970(), m_representedRange.end.timeIntervalSince1970() - wanted);
    m_visibleRange = { kit::Date(start), kit::Date(start + wanted) };
    setNeedsDisplay();
}

void TimelineContainerView::setVisibleSpan(double newSpan)
{
    auto const centre = m_visibleRange.start.timeIntervalSince1970() + span(m_visibleRange) / 2;
    setVisibleRange({ kit::Date(centre - newSpan / 2), kit::Date(centre + newSpan / 2) });
}

void TimelineContainerView::zoomIn(std::any const&) { setVisibleSpan(span(m_visibleRange) / 2); }

void TimelineContainerView::zoomOut(std::any const&) { setVisibleSpan(span(m_visibleRange) * 2); }

void TimelineContainerView::setTimelines(std::vector<std::vector<TimelineEvent>> timelines)
{
    m_timelines = std::move(timelines);
    setNeedsDisplay();
}

void TimelineContainerView::setHighlightRanges(std::vector<DateRangeHolder> ranges)
{
    m_highlightRanges = std::move(ranges);
    setNeedsDisplay();
}

void TimelineContainerView::showSelectionRange(std::optional<DateRangeHolder> range)
{
    m_selectionRange = range;
    setNeedsDisplay();
}

double TimelineContainerView::x(kit::Date date) const
{
    auto const visible = span(m_visibleRange);
    if (visible <= 0)
        return 0;
    return date.timeIntervalSince(m_visibleRange.start) / visible * bounds().size.width;
}

kit::Date TimelineContainerView::date(double x) const
{
    auto const width = bounds().size.width;
    auto const fraction = width > 0 ? std::clamp(x / width, 0.0, 1.0) : 0.0;
    return m_visibleRange.start.addingTimeInterval(fraction * span(m_visibleRange));
}

std::optional<std::size_t> TimelineContainerView::timelineIndex(double y) const
{
    if (y < kRowSpacing)
        return std::nullopt;
    auto const index = static_cast<std::size_t>((y - kRowSpacing) / (kRowHeight + kRowSpacing));
    auto const withinRow = y - kRowSpacing - static_cast<double>(index) * (kRowHeight + kRowSpacing);
    if (index >= m_timelines.size() || withinRow > kRowHeight)
        return std::nullopt;
    return index;
}

double TimelineContainerView::contentHeight() const
{
    return kRowSpacing + static_cast<double>(m_timelines.size()) * (kRowHeight + kRowSpacing);
}

std::optional<kit::Rect> TimelineContainerView::rect(DateRangeHolder const& range, std::optional<std::size_t> timelineIndex) const
{
    if (bounds().size.width <= 0 || span(m_visibleRange) <= 0)
        return std::nullopt;
    if (timelineIndex && *timelineIndex >= m_timelines.size())
        return std::nullopt;
    auto const start = std::max(range.start, m_visibleRange.start);
    auto const end = std::min(range.end, m_visibleRange.end);
    if (end < start || (end == start && range.end > range.start) || start >= m_visibleRange.end)
        return std::nullopt;
    auto const left = x(start);
    auto const width = x(end) - left;
    if (!timelineIndex)
        return kit::Rect(left, 0, width, bounds().size.height);
    auto const top = kRowSpacing + static_cast<double>(*timelineIndex) * (kRowHeight + kRowSpacing);
    return kit::Rect(left, top, width, kRowHeight);
}

std::optional<TimelineEvent> TimelineContainerView::event(kit::Point point) const
{
    auto const index = timelineIndex(point.y);
    if (!index)
        return std::nullopt;
    auto const& row = m_timelines[*index];
    for (auto it = row.rbegin(); it != row.rend(); ++it) {
        auto frame = rect(it->range, *index);
        if (frame && point.x >= frame->origin.x && point.x <= frame->origin.x + std::max(1.0, frame->size.width))
            return *it;
    }
    return std::nullopt;
}

void TimelineContainerView::draw(kit::Rect)
{
    auto context = kit::GraphicsContext::current();
    if (!context)
        return;
    auto const height = bounds().size.height;
    context->save();
    context->setFillColor(Appearance::colors::timelineHighlight());
    for (auto const& range : m_highlightRanges) {
        if (auto frame = rect(range))
            context->fillRect({ frame->origin.x, 0, std::max(1.0, frame->size.width), height });
    }
    for (std::size_t index = 0; index < m_timelines.size(); ++index) {
        for (auto const& event : m_timelines[index]) {
            auto frame = rect(event.range, index);
            if (!frame)
                continue;
            frame->size.width = std::max(1.0, frame->size.width);
            context->setFillColor(event.color);
            context->fill(kit::BezierPath::roundedRect(*frame, 3, 3));
            // A label only where it has room to be read.
            if (frame->size.width > 24 && !event.title.empty()) {
                kit::TextAttributes attributes;
                attributes.font = Appearance::fonts::small();
                attributes.foregroundColor = Appearance::colors::brightLabel();
                auto inset = kit::Rect(frame->origin.x + 4, frame->origin.y + 4, frame->size.width - 8, frame->size.height - 6);
                context->drawAttributedString(kit::AttributedString(event.title, attributes), inset);
            }
        }
    }
    if (m_selectionRange) {
        if (auto frame = rect(*m_selectionRange)) {
            frame->size.width = std::max(1.0, frame->size.width);
            context->setFillColor(Appearance::colors::link().withAlphaComponent(0.3));
            context->fillRect(*frame);
            context->setStrokeColor(Appearance::colors::link());
            context->setLineWidth(1);
            context->strokeRect(*frame);
        }
    }
    context->restore();
}

kit::Point TimelineContainerView::localPoint(kit::Event const& event) const
{
    return convertPointFromView(event.locationInWindow(), nullptr);
}

void TimelineContainerView::mouseDown(kit::Event const& event)
{
    m_dragStart = date(localPoint(event).x);
    m_dragged = false;
}

void TimelineContainerView::mouseDragged(kit::Event const& event)
{
    if (!m_dragStart)
        return;
    auto const here = localPoint(event);
    if (!m_dragged && std::abs(here.x - x(*m_dragStart)) < kClickTolerance)
        return;
    m_dragged = true;
    auto const now = date(here.x);
    auto range = DateRangeHolder { std::min(*m_dragStart, now), std::max(*m_dragStart, now) };
    if (onDragSelection)
        onDragSelection(range);
}

void TimelineContainerView::mouseUp(kit::Event const& event)
{
    if (!m_dragStart)
        return;
    m_dragStart.reset();
    if (m_dragged) {
        m_dragged = false;
        return;
    }
    if (onClick)
        onClick(this->event(localPoint(event)));
}

void TimelineContainerView::mouseMoved(kit::Event const& event)
{
    auto hovered = hoverEnabled ? this->event(localPoint(event)) : std::nullopt;
    setToolTip(hovered ? hovered->title : std::string());
}

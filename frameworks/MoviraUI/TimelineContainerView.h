#pragma once

#include <any>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "kit/foundation/Geometry.h"
#include "kit/ui/Color.h"
#include "kit/ui/View.h"

// One bar in the timeline: a span with its label and colour. `identifier` lets a click find
// what was clicked (an activity's or entry's row id, or none for calendar events).
struct TimelineEvent {
    DateRangeHolder range;
    std::string title;
    kit::Color color = kit::Color::controlAccentColor();
    std::optional<long long> identifier {};
    bool operator==(TimelineEvent const&) const = default;
};

// The rows of the timeline laid over the visible span of the represented range: it maps
// times to x positions and rows to y positions, draws the events, highlights and selection,
// and turns drags into selected spans and clicks into picked events. Row 0 is the top row.
class TimelineContainerView : public kit::View {
public:
    // The narrowest span zooming in shows (unless the represented range is shorter).
    static constexpr double kMinimumVisibleSpan = 15 * 60;
    static constexpr double kRowHeight = 22;
    static constexpr double kRowSpacing = 4;

    explicit TimelineContainerView(kit::Rect frame = {});

    // The whole range the timeline can show; setting it shows all of it.
    DateRangeHolder representedRange() const { return m_representedRange; }
    void setRepresentedRange(DateRangeHolder range);
    // The part of the represented range shown across the width.
    DateRangeHolder visibleRange() const { return m_visibleRange; }
    // Moves and clamps into the represented range, keeping at least the minimum span.
    void setVisibleRange(DateRangeHolder range);

    // Halve or double the visible span about its centre, within the minimum span and the
    // represented range. The sender of the action is not used.
    void zoomIn(std::any const& sender = {});
    void zoomOut(std::any const& sender = {});

    std::vector<std::vector<TimelineEvent>> const& timelines() const { return m_timelines; }
    void setTimelines(std::vector<std::vector<TimelineEvent>> timelines);
    std::vector<DateRangeHolder> const& highlightRanges() const { return m_highlightRanges; }
    void setHighlightRanges(std::vector<DateRangeHolder> ranges);
    std::optional<DateRangeHolder> const& selectionRange() const { return m_selectionRange; }
    // Only draws the new selection; the timeline view decides who hears of it.
    void showSelectionRange(std::optional<DateRangeHolder> range);

    // The rectangle of `range` in this view: across all rows without an index, else in that
    // row. None when the span lies outside the visible range, the row does not exist, or the
    // view has no width.
    std::optional<kit::Rect> rect(DateRangeHolder const& range, std::optional<std::size_t> timelineIndex = std::nullopt) const;
    // The time at an x position (clamped to the visible range) and the row at a y position.
    kit::Date date(double x) const;
    std::optional<std::size_t> timelineIndex(double y) const;
    // The event drawn under a point, the topmost (last) one where they overlap.
    std::optional<TimelineEvent> event(kit::Point point) const;
    // The height all rows need.
    double contentHeight() const;

    // What the mouse did: a drag selects a span, a click without a drag picks an event (or
    // none on empty space).
    std::function<void(std::optional<DateRangeHolder>)> onDragSelection;
    std::function<void(std::optional<TimelineEvent>)> onClick;
    // Hovering over an event shows its title as the tool tip.
    bool hoverEnabled = true;

    bool isFlipped() const override { return true; }
    void draw(kit::Rect dirtyRect) override;
    void mouseDown(kit::Event const& event) override;
    void mouseDragged(kit::Event const& event) override;
    void mouseUp(kit::Event const& event) override;
    void mouseMoved(kit::Event const& event) override;

private:
    double x(kit::Date date) const;
    kit::Point localPoint(kit::Event const& event) const;
    void setVisibleSpan(double span);

    DateRangeHolder m_representedRange;
    DateRangeHolder m_visibleRange;
    std::vector<std::vector<TimelineEvent>> m_timelines;
    std::vector<DateRangeHolder> m_highlightRanges;
    std::optional<DateRangeHolder> m_selectionRange;
    std::optional<kit::Date> m_dragStart;
    bool m_dragged = false;
};

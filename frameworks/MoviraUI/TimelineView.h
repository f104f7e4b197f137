#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/TimelineContainerView.h"
#include "kit/rx/Observable.h"
#include "kit/rx/PublishSubject.h"
#include "kit/rx/Unit.h"
#include "kit/ui/View.h"

// The timeline above the dashboard: the container with its rows fills it. The selection has
// two streams: `continuousSelectionRange` hears every change while dragging and every change
// made from code (none included, which clears the lists' time filter), `singleSelectionRange`
// hears a click on an event (that event's span) or on empty space (none).
class TimelineView : public kit::View {
public:
    // Made through make(), which puts the container in.
    explicit TimelineView(kit::Rect frame = {});
    static std::shared_ptr<TimelineView> make(kit::Rect frame = {});

    std::shared_ptr<TimelineContainerView> const& timelineContainer() const { return m_container; }

    DateRangeHolder representedRange() const { return m_container->representedRange(); }
    void setRepresentedRange(DateRangeHolder range) { m_container->setRepresentedRange(range); }
    DateRangeHolder visibleRange() const { return m_container->visibleRange(); }
    double visibleSpan() const { return visibleRange().duration(); }

    std::optional<DateRangeHolder> const& selectionRange() const { return m_container->selectionRange(); }
    // From code: shows it and tells the continuous stream, also when it is none.
    void setSelectionRange(std::optional<DateRangeHolder> range);

    std::vector<DateRangeHolder> const& highlightRanges() const { return m_container->highlightRanges(); }
    void setHighlightRanges(std::vector<DateRangeHolder> ranges) { m_container->setHighlightRanges(std::move(ranges)); }
    void setTimelines(std::vector<std::vector<TimelineEvent>> timelines);

    kit::rx::PublishSubject<std::optional<DateRangeHolder>> const& continuousSelectionRange() const { return m_continuous; }
    kit::rx::PublishSubject<std::optional<DateRangeHolder>> const& singleSelectionRange() const { return m_single; }
    // Emits when the width the rows are laid out in changes.
    kit::rx::Observable<kit::rx::Unit> effectiveWidthHasChanged() const { return m_widthChanged.asObservable(); }
    // Hovering shows an event's title as tool tip; off for the sample data.
    bool hoverEnabled() const { return m_container->hoverEnabled; }
    void setHoverEnabled(bool enabled) { m_container->hoverEnabled = enabled; }

    void layout() override;

private:
    std::shared_ptr<TimelineContainerView> m_container;
    kit::rx::PublishSubject<std::optional<DateRangeHolder>> m_continuous;
    kit::rx::PublishSubject<std::optional<DateRangeHolder>> m_single;
    kit::rx::PublishSubject<kit::rx::Unit> m_widthChanged;
    double m_laidOutWidth = -1;
};

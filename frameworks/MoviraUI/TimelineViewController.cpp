#include "frameworks/MoviraUI/TimelineViewController.h"

#include "frameworks/MoviraUI/Appearance.h"

#include "kit/foundation/Fatal.h"
#include "kit/rx/CombineLatest.h"

namespace {

// The entries batch creation would make, faint below the recorded rows.
std::vector<TimelineEvent> previewRow(BatchCreateTaskPreviewFactory::BackgroundPreview const& preview)
{
    std::vector<TimelineEvent> row;
    for (auto const& proposal : preview.proposedTaskActivities)
        if (proposal.end)
            row.push_back({ { proposal.start, *proposal.end }, proposal.title.value_or(""), Appearance::colors::chartContents().withAlphaComponent(0.4) });
    return row;
}

}

void TimelineViewController::loadView() { setView(TimelineView::make({ 0, 0, 600, 60 })); }

std::shared_ptr<TimelineView> TimelineViewController::timelineView() { return std::static_pointer_cast<TimelineView>(view()); }

void TimelineViewController::prepare(std::shared_ptr<TimelineDataSource> timelineDataSource, kit::rx::Observable<DateRangeHolder> dateRange)
{
    KIT_ASSERT(!m_dataSource, "a timeline view controller is prepared once");
    m_dataSource = std::move(timelineDataSource);
    std::weak_ptr<TimelineView> weakView = timelineView();
    dateRange.distinctUntilChanged()
        .subscribe([weakView](DateRangeHolder const& range) {
            auto view = weakView.lock();
            if (!view)
                return;
            view->setRepresentedRange(range);
            if (view->selectionRange())
                view->setSelectionRange(std::nullopt);
        })
        .disposedBy(m_disposeBag);
    auto weakSelf = std::weak_ptr(std::static_pointer_cast<TimelineViewController>(shared_from_this()));
    kit::rx::combineLatest(m_dataSource->completeTimeline().asObservable(), m_dataSource->batchCreateTaskPreview().asObservable())
        .subscribe([weakSelf](auto const& input) {
            auto const& [timeline, preview] = input;
            auto self = weakSelf.lock();
            if (!self || !timeline)
                return;
            auto const heightBefore = self->preferredHeight();
            auto rows = timeline->timelines;
            if (preview && !preview->proposedTaskActivities.empty())
                rows.push_back(previewRow(*preview));
            self->timelineView()->setTimelines(std::move(rows));
            if (self->preferredHeight() != heightBefore)
                if (auto delegate = self->delegate.lock())
                    delegate->timelineViewControllerDidChangeHeight(*self);
        })
        .disposedBy(m_disposeBag);
}

std::optional<std::int64_t> TimelineViewController::guessProjectForSelection()
{
    auto const& selection = timelineView()->selectionRange();
    auto delegate = this->delegate.lock();
    if (!selection || !delegate || !m_dataSource)
        return std::nullopt;
    return delegate->guessProjectID(*selection, *m_dataSource);
}

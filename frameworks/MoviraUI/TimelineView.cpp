#include "frameworks/MoviraUI/TimelineView.h"

TimelineView::TimelineView(kit::Rect frame)
    : kit::View(frame)
    , m_container(std::make_shared<TimelineContainerView>(kit::Rect({}, frame.size)))
{
    m_container->setAutoresizingMask(kit::AutoresizingMask::WidthSizable | kit::AutoresizingMask::HeightSizable);
    // The container holds no strong reference back, so the view can go while it lives on.
    m_container->onDragSelection = [continuous = m_continuous, container = std::weak_ptr(m_container)](std::optional<DateRangeHolder> range) {
        if (auto strong = container.lock())
            strong->showSelectionRange(range);
        continuous.onNext(range);
    };
    m_container->onClick = [single = m_single, container = std::weak_ptr(m_container)](std::optional<TimelineEvent> event) {
        std::optional<DateRangeHolder> range;
        if (event)
            range = event->range;
        if (auto strong = container.lock())
            strong->showSelectionRange(range);
        single.onNext(range);
    };
}

std::shared_ptr<TimelineView> TimelineView::make(kit::Rect frame)
{
    // A view can take subviews only once a shared pointer holds it.
    auto view = std::make_shared<TimelineView>(frame);
    view->addSubview(view->m_container);
    return view;
}

void TimelineView::setSelectionRange(std::optional<DateRangeHolder> range)
{
    m_container->showSelectionRange(range);
    m_continuous.onNext(range);
}

void TimelineView::setTimelines(std::vector<std::vector<TimelineEvent>> timelines)
{
    m_container->setTimelines(std::move(timelines));
}

void TimelineView::layout()
{
    kit::View::layout();
    auto const width = bounds().size.width;
    m_container->setFrame({ {}, bounds().size });
    if (width != m_laidOutWidth) {
        m_laidOutWidth = width;
        m_widthChanged.onNext(kit::rx::Unit {});
    }
}

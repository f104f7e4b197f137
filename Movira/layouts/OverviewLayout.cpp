#include "Movira/layouts/OverviewLayout.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Localization.h"

std::shared_ptr<OverviewLayout> OverviewLayout::make()
{
    return std::make_shared<OverviewLayout>();
}

OverviewLayout::OverviewLayout() : m_mayShowTimeline(MainAppPreferences::sharedInstance()->getBool(kMayShowTimelineKey).value_or(false)) { }

std::string OverviewLayout::title() const
{
    return kit::localized("Stats", "Title for the screen that shows various statistics about how the user uses their computer.");
}

std::optional<kit::Image> OverviewLayout::tabBarIcon() const
{
    return kit::Image::named("chart.pie_16_regular_medium");
}

bool OverviewLayout::mayShowTimeline() const
{
    return m_mayShowTimeline;
}

void OverviewLayout::bindOverviewLayout(std::shared_ptr<PotentiallyMutableDatabase>, std::weak_ptr<MainWindowController> mainWindowController,
    kit::rx::Observable<DateRangeHolder>, std::shared_ptr<ActivityListViewModel>, std::shared_ptr<UnfilteredActivityListViewModel>,
    kit::rx::Observable<GroupingListElement::Elements>, NoDataLayout noDataLayout, std::weak_ptr<kit::Window> window,
    std::shared_ptr<kit::OperationQueue>)
{
    m_mainWindowController = std::move(mainWindowController);
    m_noDataLayoutObservable = std::move(noDataLayout);
    m_containingWindow = std::move(window);
}

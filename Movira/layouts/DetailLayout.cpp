#include "Movira/layouts/DetailLayout.h"

#include "kit/foundation/Localization.h"

std::shared_ptr<DetailLayout> DetailLayout::make()
{
    return std::make_shared<DetailLayout>();
}

std::string DetailLayout::title() const
{
    return kit::localized("Activities", "Title for the Details section.");
}

std::optional<kit::Image> DetailLayout::tabBarIcon() const
{
    return kit::Image::named("waveform.path.ecg_16_regular_medium");
}

bool DetailLayout::mayShowTimeline() const
{
    return true;
}

void DetailLayout::bindDetailLayout(std::shared_ptr<PotentiallyMutableDatabase>, kit::rx::Observable<DateRangeHolder>,
    std::shared_ptr<ActivityListViewModel> activityList, std::shared_ptr<TimelineDataSource> timelineDataSource,
    std::shared_ptr<UnfilteredActivityListViewModel>, kit::rx::Observable<GroupingListElement::Elements>, kit::rx::Observable<double>,
    std::shared_ptr<ProjectAndTimeHeaderView>, NoDataLayout noDataLayout, std::weak_ptr<kit::Window>, std::shared_ptr<kit::OperationQueue>)
{
    m_activityList = std::move(activityList);
    m_timelineDataSource = std::move(timelineDataSource);
    m_noDataLayoutObservable = std::move(noDataLayout);
}

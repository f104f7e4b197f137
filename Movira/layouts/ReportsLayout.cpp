#include "Movira/layouts/ReportsLayout.h"

#include "kit/foundation/Localization.h"

std::shared_ptr<ReportsLayout> ReportsLayout::make()
{
    return std::make_shared<ReportsLayout>();
}

std::string ReportsLayout::title() const
{
    return kit::localized("Reports", "Title for the Reports section.");
}

std::optional<kit::Image> ReportsLayout::tabBarIcon() const
{
    return kit::Image::named("doc.plaintext_16_regular_medium");
}

bool ReportsLayout::mayShowTimeline() const
{
    return true;
}

void ReportsLayout::bindReportsLayout(std::shared_ptr<PotentiallyMutableDatabase>, kit::rx::Observable<DateRangeHolder>,
    kit::rx::Observable<kit::DateRangePickerValue>, std::shared_ptr<ActivityListViewModel>, std::shared_ptr<UnfilteredActivityListViewModel>,
    kit::rx::Observable<double>, kit::rx::Observable<GroupingListElement::Elements>, std::shared_ptr<ProjectAndTimeHeaderView>,
    NoDataLayout noDataLayout, std::shared_ptr<kit::OperationQueue>)
{
    m_noDataLayoutObservable = std::move(noDataLayout);
}

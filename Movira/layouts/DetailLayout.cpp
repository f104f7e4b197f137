#include "Movira/layouts/DetailLayout.h"

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/Localization.h"
#include "kit/ui/SegmentedControl.h"

namespace {

std::vector<std::shared_ptr<HierarchicalGroupingMode>> offeredGroupingModes()
{
    std::vector<std::shared_ptr<HierarchicalGroupingMode>> modes { UnifiedGrouping::boundToSharedPreferences(),
        std::make_shared<SplitGrouping>(), std::make_shared<ChronologicalGrouping>() };
    if (MainAppPreferences::sharedInstance()->getBool(DetailLayout::kIncludeExtraGroupingModesKey).value_or(false)) {
        modes.push_back(std::make_shared<DetailsGrouping>(false));
        modes.push_back(std::make_shared<IndividualActivityGrouping>());
    }
    return modes;
}

}

std::shared_ptr<DetailLayout> DetailLayout::make()
{
    return std::make_shared<DetailLayout>();
}

DetailLayout::DetailLayout()
    : m_groupingModes(offeredGroupingModes())
{
    std::vector<std::string> labels;
    for (auto const& mode : m_groupingModes)
        labels.push_back(mode->title());
    m_modeSegment = kit::SegmentedControl::make(labels);
    auto stored = MainAppPreferences::sharedInstance()->getInt(kSelectedSectionKey).value_or(0);
    bool storedIsAMode = stored >= 0 && stored < static_cast<long long>(m_groupingModes.size());
    m_modeSegment->setSelectedSegment(storedIsAMode ? static_cast<long>(stored) : 0);
}

std::string DetailLayout::title() const
{
    return kit::localized("Activities", "Title for the Details section.");
}

std::optional<kit::Image> DetailLayout::tabBarIcon() const
{
    return kit::Image::named("waveform.path.ecg_16_regular_medium");
}

std::string DetailLayout::detailedIdentifier() const
{
    auto segment = m_modeSegment->selectedSegment();
    if (segment < 0 || segment >= static_cast<long>(m_groupingModes.size()))
        return layoutIdentifier();
    return layoutIdentifier() + "." + GroupingMode::strippingModulePrefix(m_groupingModes[static_cast<std::size_t>(segment)]->identifier());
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

void DetailLayout::segmentSelected(std::shared_ptr<kit::Object> const&)
{
    auto segment = m_modeSegment->selectedSegment();
    if (segment < 0 || segment >= static_cast<long>(m_groupingModes.size()))
        return;
    auto const& mode = m_groupingModes[static_cast<std::size_t>(segment)];
    MainAppPreferences::sharedInstance()->setInt(segment, kSelectedSectionKey);
    m_activeGroupingModeVariable.accept(mode);
    AnalyticsWrapper::logEvent(kControllerSelectedEvent, AnalyticsWrapper::Attributes { { kContentIdentifierAttribute, mode->identifier() } });
    if (auto delegate = this->delegate())
        delegate->detailedIdentifierDidChange();
}

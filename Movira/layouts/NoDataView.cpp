#include "Movira/layouts/NoDataView.h"

#include <tuple>

#include "kit/foundation/Localization.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/Create.h"
#include "kit/ui/Label.h"
#include "kit/ui/View.h"

std::optional<NoDataExplanation> noDataExplanation(NoDataInputs const& inputs)
{
    if (inputs.totalDuration != 0)
        return std::nullopt;
    if (inputs.timeFiltered)
        return NoDataExplanation::timeFilter;
    if (inputs.searchText && inputs.searchText->find_first_not_of(" \t\n") != std::string::npos)
        return NoDataExplanation::search;
    if (inputs.filtersSelected)
        return NoDataExplanation::filters;
    if (inputs.projectsSelected)
        return NoDataExplanation::projects;
    if (inputs.devicesFiltered)
        return NoDataExplanation::devices;
    return NoDataExplanation::nothingTracked;
}

std::string noDataText(NoDataExplanation explanation)
{
    switch (explanation) {
    case NoDataExplanation::timeFilter:
        return kit::localized("No activities in the time span selected in the timeline.", "Placeholder of an empty activity view.");
    case NoDataExplanation::search:
        return kit::localized("No activities match the search.", "Placeholder of an empty activity view.");
    case NoDataExplanation::filters:
        return kit::localized("No activities match the selected filters.", "Placeholder of an empty activity view.");
    case NoDataExplanation::projects:
        return kit::localized("No activities belong to the selected projects.", "Placeholder of an empty activity view.");
    case NoDataExplanation::devices:
        return kit::localized("No activities of the selected devices.", "Placeholder of an empty activity view.");
    case NoDataExplanation::nothingTracked:
        return kit::localized("No activities were tracked in this date range yet.", "Placeholder of an empty activity view.");
    }
    return {};
}

kit::rx::Observable<std::shared_ptr<kit::View>> makeNoDataView(std::shared_ptr<TimelineDataSource> const&,
    kit::rx::Observable<double> totalDuration, kit::rx::Observable<std::optional<std::string>> searchText,
    kit::rx::Observable<std::optional<ActivityPredicate>> filterPredicate,
    kit::rx::Observable<std::optional<ActivityPredicate>> projectPredicate,
    kit::rx::Observable<std::optional<std::vector<Device>>> deviceFilter, kit::rx::Observable<std::optional<DateRangeHolder>> timeFilter)
{
    // Nothing is selected in the timeline until its first selection arrives.
    auto span = timeFilter.startWith(std::optional<DateRangeHolder>());
    auto selections = kit::rx::combineLatest(filterPredicate, projectPredicate, deviceFilter, span,
        [](auto const& filters, auto const& projects, auto const& devices, auto const& span) {
            return NoDataInputs { 0, std::nullopt, filters.has_value(), projects.has_value(), devices.has_value(), span.has_value() };
        });
    return kit::rx::combineLatest(totalDuration, searchText, selections,
        [](double total, std::optional<std::string> const& search, NoDataInputs inputs) {
            inputs.totalDuration = total;
            inputs.searchText = search;
            return noDataExplanation(inputs);
        })
        .distinctUntilChanged()
        .map([](std::optional<NoDataExplanation> const& explanation) -> std::shared_ptr<kit::View> {
            if (!explanation)
                return nullptr;
            auto label = kit::Label::make(noDataText(*explanation));
            label->setAlignment(kit::TextAlignment::Center);
            return label;
        })
        .shareReplay(1);
}

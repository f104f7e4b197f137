#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraUI/ActivityPredicate.h"
#include "kit/rx/Observable.h"

class TimelineDataSource;

namespace kit {
class View;
}

// Why the activity view is empty, from the narrowest cause to the widest.
enum class NoDataExplanation { timeFilter, search, filters, projects, devices, nothingTracked };

// The explanation while the shown time is zero: the first of the time span, the search text,
// the filters, the projects and the devices that narrows the view, else that nothing was
// tracked; none while time is shown.
struct NoDataInputs {
    double totalDuration = 0;
    std::optional<std::string> searchText {};
    bool filtersSelected = false;
    bool projectsSelected = false;
    bool devicesFiltered = false;
    bool timeFiltered = false;
};
std::optional<NoDataExplanation> noDataExplanation(NoDataInputs const& inputs);
std::string noDataText(NoDataExplanation explanation);

// The placeholder of the empty activity view: a centred label saying why it is empty, or none
// while the derived total is not zero. Shared with a replay of the latest value.
kit::rx::Observable<std::shared_ptr<kit::View>> makeNoDataView(std::shared_ptr<TimelineDataSource> const& timelineDataSource,
    kit::rx::Observable<double> totalDuration, kit::rx::Observable<std::optional<std::string>> searchText,
    kit::rx::Observable<std::optional<ActivityPredicate>> filterPredicate,
    kit::rx::Observable<std::optional<ActivityPredicate>> projectPredicate,
    kit::rx::Observable<std::optional<std::vector<Device>>> deviceFilter, kit::rx::Observable<std::optional<DateRangeHolder>> timeFilter);

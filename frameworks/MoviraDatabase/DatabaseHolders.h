#pragma once

#include <cstdint>
#include <map>
#include <memory>

#include "frameworks/MoviraDatabase/EntityListHolder.h"
#include "frameworks/MoviraDatabase/FilterWrapper.h"
#include "frameworks/MoviraDatabase/IntegrationsState.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "kit/foundation/Result.h"
#include "kit/rx/BehaviorRelay.h"

class DatabaseReader;

// The database's current entities as behaviour relays, for the main program's lists and panes:
// each relay holds an immutable holder, replaced after every change of its table by either
// program. Owned by the database; used on the main thread.
class DatabaseHolders {
public:
    using ProjectTreeByID = std::map<std::int64_t, ProjectWrapper>;
    using FilterTreeByID = std::map<std::int64_t, FilterWrapper>;

    kit::rx::BehaviorRelay<std::shared_ptr<CombinedProjectsHolder const>> combinedProjectsHolder { nullptr };
    kit::rx::BehaviorRelay<std::shared_ptr<TeamMembershipsHolder const>> teamMembershipsHolder { nullptr };
    kit::rx::BehaviorRelay<std::shared_ptr<FiltersHolder const>> filtersHolder { nullptr };
    kit::rx::BehaviorRelay<std::shared_ptr<DevicesHolder const>> devicesHolder { nullptr };
    kit::rx::BehaviorRelay<std::shared_ptr<ApplicationsHolder const>> applicationsHolder { nullptr };
    kit::rx::BehaviorRelay<std::shared_ptr<ProjectTreeByID const>> projectTree { nullptr };
    kit::rx::BehaviorRelay<std::shared_ptr<FilterTreeByID const>> filterTree { nullptr };
    kit::rx::BehaviorRelay<std::shared_ptr<IntegrationsState const>> integrationsState { nullptr };

    // Reads again the tables that `changed` (ChangedEntity bits) names and replaces their holders.
    kit::Status refresh(DatabaseReader const& db, unsigned changed);
};

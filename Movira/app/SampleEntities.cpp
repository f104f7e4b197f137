#include "Movira/app/SampleEntities.h"

#include <algorithm>
#include <functional>

#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/SampleCategories.h"
#include "kit/foundation/Log.h"

namespace {

// One kind of sample entity: its flag, whether the database holds one (none while the
// database's relay has not loaded) and how the samples are made.
struct SampleKind {
    char const* name;
    std::function<bool()> created;
    std::function<void(bool)> setCreated;
    std::function<std::optional<bool>(DatabaseHolders&)> databaseHoldsSample;
    std::function<kit::Status(DatabaseMutator&)> create;
};

bool searchesForExistingSamples()
{
    return !MainAppPreferences::sharedInstance()->getBool(SampleEntities::kSearchForExistingSampleEntitiesKey).value_or(false);
}

void createIfNeeded(PotentiallyMutableDatabase& db, SampleKind const& kind)
{
    if (kind.created())
        return;
    if (searchesForExistingSamples()) {
        auto holds = kind.databaseHoldsSample(db.holders());
        // Not loaded yet says nothing about what the database holds: making samples now could
        // make them a second time, so the next main window looks again.
        if (!holds) {
            kit::logInfo("Sample {} wait for the next main window: the database's {} have not loaded", kind.name, kind.name);
            return;
        }
        if (*holds) {
            kind.setCreated(true);
            return;
        }
    }
    bool applied = db.mutateOrPresentError(__FILE__, __LINE__, [&kind](DatabaseMutator& mutator) {
        mutator.disableUndo();
        return kind.create(mutator);
    });
    if (applied)
        kind.setCreated(true);
}

}

void SampleEntities::createIfNeeded(PotentiallyMutableDatabase& db)
{
    SampleKind const projects {
        .name = "projects",
        .created = &SampleCategories::sampleProjectsCreated,
        .setCreated = &SampleCategories::setSampleProjectsCreated,
        .databaseHoldsSample = [](DatabaseHolders& holders) -> std::optional<bool> {
            auto holder = holders.combinedProjectsHolder.value();
            if (!holder)
                return std::nullopt;
            auto const& wrappers = holder->wrappersByID();
            return std::any_of(wrappers.begin(), wrappers.end(),
                [](auto const& entry) { return entry.second.backingEntity && entry.second.backingEntity->isSample; });
        },
        .create = &SampleCategories::createSampleProjects,
    };
    SampleKind const filters {
        .name = "filters",
        .created = &SampleCategories::sampleFiltersCreated,
        .setCreated = &SampleCategories::setSampleFiltersCreated,
        .databaseHoldsSample = [](DatabaseHolders& holders) -> std::optional<bool> {
            auto holder = holders.filtersHolder.value();
            if (!holder)
                return std::nullopt;
            auto const& items = holder->items();
            return std::any_of(items.begin(), items.end(), [](Filter const& filter) { return filter.isSample; });
        },
        .create = &SampleCategories::createSampleFilters,
    };
    ::createIfNeeded(db, projects);
    ::createIfNeeded(db, filters);
}

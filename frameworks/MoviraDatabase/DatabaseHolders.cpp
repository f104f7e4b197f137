#include "frameworks/MoviraDatabase/DatabaseHolders.h"

#include "frameworks/MoviraDatabase/DatabaseMutator.h"

namespace {

bool has(unsigned changed, ChangedEntity entity)
{
    return (changed & static_cast<unsigned>(entity)) != 0;
}

}

kit::Status DatabaseHolders::refresh(DatabaseReader const& db, unsigned changed)
{
    if (has(changed, ChangedEntity::projects)) {
        auto projects = Project::fetchAll(db);
        if (!projects)
            return projects.error();
        auto combined = std::make_shared<CombinedProjectsHolder const>(*projects);
        combinedProjectsHolder.accept(combined);
        projectTree.accept(std::make_shared<ProjectTreeByID const>(combined->wrappersByID()));
    }
    if (has(changed, ChangedEntity::teamMemberships)) {
        auto memberships = TeamMembership::fetchAll(db);
        if (!memberships)
            return memberships.error();
        teamMembershipsHolder.accept(std::make_shared<TeamMembershipsHolder const>(std::move(memberships).value()));
    }
    if (has(changed, ChangedEntity::filters)) {
        auto filters = Filter::fetchAll(db);
        if (!filters)
            return filters.error();
        auto tree = std::make_shared<FilterTreeByID>();
        for (auto const& filter : *filters)
            (*tree)[filter.id] = FilterWrapper { filter };
        filtersHolder.accept(std::make_shared<FiltersHolder const>(std::move(filters).value()));
        filterTree.accept(std::move(tree));
    }
    if (has(changed, ChangedEntity::devices)) {
        auto devices = Device::fetchAll(db);
        if (!devices)
            return devices.error();
        devicesHolder.accept(std::make_shared<DevicesHolder const>(std::move(devices).value()));
    }
    if (has(changed, ChangedEntity::applications)) {
        auto applications = Application::fetchAll(db);
        if (!applications)
            return applications.error();
        applicationsHolder.accept(std::make_shared<ApplicationsHolder const>(std::move(applications).value()));
    }
    if (has(changed, ChangedEntity::integrations)) {
        auto integrations = Integration::fetchAll(db, Integration::Deleted::include);
        if (!integrations)
            return integrations.error();
        auto state = std::make_shared<IntegrationsState>();
        for (auto& integration : *integrations) {
            auto& table = integration.deletedDate ? state->otherIntegrations : state->integrations;
            table.emplace(integration.identifier, std::move(integration));
        }
        integrationsState.accept(std::move(state));
    }
    return {};
}

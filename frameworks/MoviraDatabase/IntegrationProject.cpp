#include "frameworks/MoviraDatabase/IntegrationProject.h"

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"

namespace {

#define MOVIRA_INTEGRATION_PROJECT_COLUMNS "id, integration_id, external_identifier, title, is_hidden, sort_order"

IntegrationProject decodeProject(SQLiteRow const& row)
{
    IntegrationProject project;
    project.identifier = { row.integer(0) };
    project.integrationID = { row.integer(1) };
    project.externalIdentifier = row.text(2);
    project.title = row.text(3);
    project.isHidden = row.boolean(4);
    project.order = row.integer(5);
    return project;
}

}

kit::Result<std::vector<IntegrationProject>> IntegrationProject::fetch(DatabaseReader const& db, Identifier<Integration> forIntegrationWithID,
    bool skippingHidden)
{
    std::vector<IntegrationProject> projects;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_INTEGRATION_PROJECT_COLUMNS " FROM integration_projects"
                                " WHERE integration_id = ?1 AND deleted_date IS NULL AND (?2 = 0 OR is_hidden = 0)"
                                " ORDER BY sort_order, id",
            { static_cast<long long>(forIntegrationWithID.rawValue), skippingHidden },
            [&](SQLiteRow const& row) { projects.push_back(decodeProject(row)); });
    });
    if (!status)
        return status.error();
    return projects;
}

kit::Result<IntegrationProject> IntegrationProject::insert(DatabaseMutator& mutator, Identifier<Integration> integrationID,
    std::string const& externalIdentifier, std::string const& title, bool isHidden)
{
    std::optional<IntegrationProject> inserted;
    auto status = mutator.read([&](SQLiteConnection& connection) {
        // Only under an integration that is not deleted; the statement inserts nothing otherwise.
        return connection.query("INSERT INTO integration_projects (integration_id, external_identifier, title, is_hidden, sort_order)"
                                " SELECT id, ?2, ?3, ?4, (SELECT ifnull(max(sort_order) + 1, 0) FROM integration_projects"
                                " WHERE integration_id = ?1) FROM integrations WHERE id = ?1 AND deleted_date IS NULL"
                                " RETURNING " MOVIRA_INTEGRATION_PROJECT_COLUMNS,
            { static_cast<long long>(integrationID.rawValue), externalIdentifier, title, isHidden },
            [&](SQLiteRow const& row) { inserted = decodeProject(row); });
    });
    if (!status)
        return mutator.fail(status.error());
    if (!inserted)
        return mutator.fail(kit::Error("The integration this project belongs to no longer exists."));
    mutator.noteChanged(ChangedEntity::integrations);
    return *inserted;
}

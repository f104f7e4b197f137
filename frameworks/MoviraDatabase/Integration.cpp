#include "frameworks/MoviraDatabase/Integration.h"

#include <cmath>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/DatabaseUndo.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"

namespace {

#define MOVIRA_INTEGRATION_COLUMNS \
    "id, descriptor_identifier, name, uniqueness_key, version, is_sample, last_update_date, last_update_outcome, deleted_date"

Integration decodeIntegration(SQLiteRow const& row)
{
    Integration integration;
    integration.identifier = { row.integer(0) };
    integration.descriptorIdentifier = row.text(1);
    integration.name = row.text(2);
    integration.uniquenessKey = row.text(3);
    integration.version = row.integer(4);
    integration.isSample = row.boolean(5);
    integration.lastUpdateDate = row.optionalDate(6);
    integration.lastUpdateOutcome = row.optionalText(7);
    integration.deletedDate = row.optionalDate(8);
    return integration;
}

// The ids of the integration's projects that are not deleted.
kit::Result<std::vector<std::int64_t>> liveProjectIDs(DatabaseMutator const& mutator, Identifier<Integration> identifier)
{
    std::vector<std::int64_t> ids;
    auto status = mutator.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT id FROM integration_projects WHERE integration_id = ?1 AND deleted_date IS NULL ORDER BY id",
            { static_cast<long long>(identifier.rawValue) }, [&](SQLiteRow const& row) { ids.push_back(row.integer(0)); });
    });
    if (!status)
        return status.error();
    return ids;
}

}

std::string Integration::displayTitle() const
{
    if (!name.empty())
        return name;
    if (auto kind = descriptor())
        return kind->title();
    return descriptorIdentifier;
}

kit::Result<std::vector<Integration>> Integration::fetchAll(DatabaseReader const& db, Deleted deleted)
{
    std::vector<Integration> integrations;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query(deleted == Deleted::include
                ? "SELECT " MOVIRA_INTEGRATION_COLUMNS " FROM integrations ORDER BY id"
                : "SELECT " MOVIRA_INTEGRATION_COLUMNS " FROM integrations WHERE deleted_date IS NULL ORDER BY id",
            {}, [&](SQLiteRow const& row) { integrations.push_back(decodeIntegration(row)); });
    });
    if (!status)
        return status.error();
    return integrations;
}

kit::Result<std::optional<Integration>> Integration::fetch(DatabaseReader const& db, Identifier<Integration> identifier)
{
    std::optional<Integration> found;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_INTEGRATION_COLUMNS " FROM integrations WHERE id = ?1 AND deleted_date IS NULL",
            { static_cast<long long>(identifier.rawValue) }, [&](SQLiteRow const& row) { found = decodeIntegration(row); });
    });
    if (!status)
        return status.error();
    return found;
}

kit::Result<Integration> Integration::insert(SQLiteConnection& connection, NewIntegration const& integration)
{
    if (integration.descriptorIdentifier.empty())
        return kit::Error("An integration needs a kind.");
    auto kind = IntegrationDescriptor::fromRawValue(integration.descriptorIdentifier);
    auto key = kind ? kind->metadata().uniquenessKey : integration.descriptorIdentifier;
    std::optional<long long> id;
    if (integration.identifier)
        id = *integration.identifier;
    std::optional<Integration> inserted;
    auto status = connection.query("INSERT INTO integrations (id, descriptor_identifier, name, uniqueness_key, version, is_sample,"
                                   " last_update_date, last_update_outcome) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)"
                                   " RETURNING " MOVIRA_INTEGRATION_COLUMNS,
        { id, integration.descriptorIdentifier, integration.name, key, static_cast<long long>(integration.version), integration.isSample,
            integration.lastUpdateDate, integration.lastUpdateOutcome },
        [&](SQLiteRow const& row) { inserted = decodeIntegration(row); });
    if (!status)
        return status.error();
    if (!inserted)
        return kit::Error("The integration was not stored.");
    return *inserted;
}

kit::Result<Integration> Integration::insert(DatabaseMutator& mutator, NewIntegration const& integration)
{
    kit::Result<Integration> inserted = kit::Error("The integration was not stored.");
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        inserted = insert(connection, integration);
        return inserted ? kit::Status() : kit::Status(inserted.error());
    });
    if (!status)
        return mutator.fail(status.error());
    mutator.noteChanged(ChangedEntity::integrations);
    return inserted;
}

kit::Status Integration::recordUpdate(DatabaseMutator& mutator, Identifier<Integration> identifier, kit::Date date, std::string const& outcome)
{
    auto status = mutator.read([&](SQLiteConnection& connection) {
        return connection.execute("UPDATE integrations SET last_update_date = ?1, last_update_outcome = ?2 WHERE id = ?3 AND deleted_date IS NULL",
            { date, outcome, static_cast<long long>(identifier.rawValue) });
    });
    if (!status)
        return mutator.fail(status.error());
    mutator.noteChanged(ChangedEntity::integrations);
    return {};
}

kit::Result<std::optional<AnyEntityMutation>> Integration::delete_(DatabaseReader const& db, Identifier<Integration> identifier,
    kit::Date softDeletionDate)
{
    auto found = fetch(db, identifier);
    if (!found)
        return found.error();
    if (!*found)
        return std::optional<AnyEntityMutation> {};
    return std::optional<AnyEntityMutation> { Delete(identifier, softDeletionDate) };
}

kit::Status Integration::Delete::checkPermissions(DatabaseMutator&) const
{
    return {};
}

kit::Status Integration::Delete::apply(DatabaseMutator& mutator) const
{
    if (!std::isfinite(softDeletionDate.timeIntervalSince1970()))
        return mutator.fail(kit::Error("A deletion needs a valid date."));
    auto projects = liveProjectIDs(mutator, identifier);
    if (!projects)
        return mutator.fail(projects.error());
    using Column = ColumnRestore::Column;
    auto given = ColumnRestore::Value(softDeletionDate.timeIntervalSince1970());
    auto integrationRows = ColumnRestore::rowsToChange(mutator, Column::integrationDeletedDate, { identifier.rawValue }, given);
    if (!integrationRows)
        return mutator.fail(integrationRows.error());
    auto projectRows = ColumnRestore::rowsToChange(mutator, Column::integrationProjectDeletedDate, *projects, given);
    if (!projectRows)
        return mutator.fail(projectRows.error());

    bool deleted = false;
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        auto marked = connection.query("UPDATE integrations SET deleted_date = ?1 WHERE id = ?2 AND deleted_date IS NULL RETURNING id",
            { softDeletionDate, static_cast<long long>(identifier.rawValue) }, [&](SQLiteRow const&) { deleted = true; });
        if (!marked || !deleted)
            return marked;
        return connection.execute("UPDATE integration_projects SET deleted_date = ?1 WHERE id IN (SELECT value FROM json_each(?2))",
            { softDeletionDate, EntityRows::encodeIDList(*projects) });
    });
    if (!status)
        return mutator.fail(status.error());
    // Gone already (deleted by the other program meanwhile): nothing to do, nothing to undo.
    if (!deleted)
        return {};
    mutator.noteChanged(ChangedEntity::integrations);
    mutator.recordUndo(std::make_shared<ColumnRestore>(Column::integrationDeletedDate, std::move(*integrationRows)));
    if (!projectRows->empty())
        mutator.recordUndo(std::make_shared<ColumnRestore>(Column::integrationProjectDeletedDate, std::move(*projectRows)));
    return {};
}

#include "frameworks/MoviraDatabase/DatabaseUndo.h"

#include <map>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"

namespace {

SQLValue optionalID(std::optional<std::int64_t> id)
{
    return id ? SQLValue(static_cast<long long>(*id)) : SQLValue();
}

SQLValue sqlValue(ColumnRestore::Value const& value)
{
    if (auto const* integer = std::get_if<std::int64_t>(&value))
        return static_cast<long long>(*integer);
    if (auto const* real = std::get_if<double>(&value))
        return *real;
    if (auto const* text = std::get_if<std::string>(&value))
        return *text;
    return nullptr;
}

struct ColumnSQL {
    std::string_view table;
    std::string_view column;
    enum class Type { integer, real, text } type;
};

ColumnSQL columnSQL(ColumnRestore::Column column)
{
    using Column = ColumnRestore::Column;
    using Type = ColumnSQL::Type;
    switch (column) {
    case Column::appActivityProject:
        return { "app_activities", "project_id", Type::integer };
    case Column::taskActivityProject:
        return { "time_entries", "project_id", Type::integer };
    case Column::taskActivityDeletedDate:
        return { "time_entries", "deleted_date", Type::real };
    case Column::taskActivityTitle:
        return { "time_entries", "title", Type::text };
    case Column::projectTitle:
        return { "projects", "title", Type::text };
    case Column::projectArchived:
        return { "projects", "is_archived", Type::integer };
    case Column::filterTitle:
        return { "filters", "title", Type::text };
    case Column::projectOrder:
        return { "projects", "sort_order", Type::integer };
    case Column::projectRuleListPosition:
        return { "projects", "rule_list_position", Type::integer };
    case Column::projectPredicate:
        return { "projects", "predicate", Type::text };
    case Column::filterPredicate:
        return { "filters", "predicate", Type::text };
    case Column::filterOrder:
        return { "filters", "sort_order", Type::integer };
    case Column::integrationDeletedDate:
        return { "integrations", "deleted_date", Type::real };
    case Column::integrationProjectDeletedDate:
        return { "integration_projects", "deleted_date", Type::real };
    case Column::projectColor:
        return { "projects", "color", Type::text };
    case Column::projectProductivityScore:
        return { "projects", "productivity_score", Type::real };
    }
    return {};
}

ColumnRestore::Value valueAt(SQLiteRow const& row, int index, ColumnSQL::Type type)
{
    if (row.isNull(index))
        return std::monostate {};
    switch (type) {
    case ColumnSQL::Type::integer:
        return row.integer(index);
    case ColumnSQL::Type::real:
        return row.real(index);
    case ColumnSQL::Type::text:
        return row.text(index);
    }
    return std::monostate {};
}

// Sets the column where the row still holds `?3`, and names the row when it did. Table and
// column names come from columnSQL only.
std::string restoreStatement(ColumnRestore::Column column)
{
    auto sql = columnSQL(column);
    return fmt::format("UPDATE {0} SET {1} = ?1 WHERE id = ?2 AND {1} IS ?3 RETURNING id", sql.table, sql.column);
}

ChangedEntity changedEntity(ColumnRestore::Column column)
{
    auto table = columnSQL(column).table;
    if (table == "app_activities")
        return ChangedEntity::appActivities;
    if (table == "projects")
        return ChangedEntity::projects;
    if (table == "filters")
        return ChangedEntity::filters;
    if (table == "integrations" || table == "integration_projects")
        return ChangedEntity::integrations;
    return ChangedEntity::taskActivities;
}

}

kit::Result<std::vector<ColumnRestore::Row>> ColumnRestore::rowsToChange(DatabaseMutator const& mutator, Column column,
    std::vector<std::int64_t> const& ids, Value const& given)
{
    auto sql = columnSQL(column);
    std::vector<Row> rows;
    auto status = mutator.read([&](SQLiteConnection& connection) {
        return connection.query(
            fmt::format("SELECT id, {1} FROM {0} WHERE id IN (SELECT value FROM json_each(?1)) AND {1} IS NOT ?2", sql.table, sql.column),
            { EntityRows::encodeIDList(ids), sqlValue(given) },
            [&](SQLiteRow const& row) { rows.push_back({ .id = row.integer(0), .restored = valueAt(row, 1, sql.type), .expected = given }); });
    });
    if (!status)
        return status.error();
    return rows;
}

kit::Result<std::vector<ColumnRestore::Row>> ColumnRestore::rowsToChange(DatabaseMutator const& mutator, Column column,
    std::vector<std::pair<std::int64_t, Value>> const& given)
{
    auto sql = columnSQL(column);
    auto statement = fmt::format("SELECT {1} FROM {0} WHERE id = ?1 AND {1} IS NOT ?2", sql.table, sql.column);
    std::vector<Row> rows;
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        for (auto const& entry : given) {
            auto const& [id, value] = entry;
            auto done = connection.query(statement, { static_cast<long long>(id), sqlValue(value) }, [&](SQLiteRow const& row) {
                rows.push_back({ .id = entry.first, .restored = valueAt(row, 0, sql.type), .expected = entry.second });
            });
            if (!done)
                return done;
        }
        return {};
    });
    if (!status)
        return status.error();
    return rows;
}

kit::Result<bool> ColumnRestore::apply(DatabaseMutator& mutator) const
{
    std::vector<Row> restored;
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        for (auto const& row : m_rows) {
            bool changed = false;
            auto done = connection.query(restoreStatement(m_column), { sqlValue(row.restored), static_cast<long long>(row.id), sqlValue(row.expected) },
                [&](SQLiteRow const&) { changed = true; });
            if (!done)
                return done;
            if (changed)
                restored.push_back({ .id = row.id, .restored = row.expected, .expected = row.restored });
        }
        return {};
    });
    if (!status)
        return mutator.fail(status.error());
    if (restored.empty())
        return false;
    mutator.noteChanged(changedEntity(m_column));
    mutator.recordUndo(std::make_shared<ColumnRestore>(m_column, std::move(restored)));
    return true;
}

kit::Result<bool> ProjectSubtreeRestore::apply(DatabaseMutator& mutator) const
{
    // A freed id may have been taken since: such a project comes back under a new id.
    std::map<std::int64_t, std::int64_t> newIDs;
    std::optional<std::int64_t> rootID;
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        for (auto const& removed : m_removed) {
            auto const& project = removed.project;
            auto parent = project.parentID;
            auto membership = project.membershipID;
            if (parent && newIDs.contains(*parent)) {
                parent = newIDs[*parent];
            } else if (parent) {
                auto parentExists = connection.queryInteger("SELECT count(*) FROM projects WHERE id = ?1", { *parent });
                if (!parentExists)
                    return parentExists.error();
                if (parentExists->value_or(0) == 0)
                    parent.reset();
            }
            if (membership) {
                auto member = connection.queryInteger("SELECT count(*) FROM team_memberships WHERE id = ?1", { *membership });
                if (!member)
                    return member.error();
                if (member->value_or(0) == 0)
                    membership.reset();
            }
            auto taken = connection.queryInteger("SELECT count(*) FROM projects WHERE id = ?1", { project.id });
            if (!taken)
                return taken.error();
            std::optional<std::int64_t> id;
            if (taken->value_or(0) == 0)
                id = project.id;
            auto inserted = connection.execute(
                "INSERT INTO projects (id, parent_id, sort_order, title, color, productivity_score, is_archived, is_sample,"
                " membership_id, predicate, rule_list_position, property_bag)"
                " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
                { optionalID(id), optionalID(parent), static_cast<long long>(project.order), project.title, project.color,
                    project.productivityScore, project.isArchived, project.isSample, optionalID(membership), project.predicate,
                    static_cast<long long>(project.ruleListPosition), EntityRows::encodePropertyBag(project.propertyBag) });
            if (!inserted)
                return inserted;
            auto newID = connection.lastInsertRowID();
            newIDs[project.id] = newID;
            if (!rootID)
                rootID = newID;
            // Only rows that no one has assigned elsewhere since.
            for (auto [sql, ids] : { std::pair { "UPDATE app_activities SET project_id = ?1 WHERE id IN (SELECT value FROM json_each(?2)) AND project_id IS NULL", &removed.appActivityIDs },
                     std::pair { "UPDATE time_entries SET project_id = ?1 WHERE id IN (SELECT value FROM json_each(?2)) AND project_id IS NULL", &removed.taskActivityIDs } }) {
                if (auto assigned = connection.execute(sql, { static_cast<long long>(newID), EntityRows::encodeIDList(*ids) }); !assigned)
                    return assigned;
            }
        }
        return {};
    });
    if (!status)
        return mutator.fail(status.error());
    if (!rootID)
        return false;
    mutator.noteChanged(ChangedEntity::projects);
    mutator.noteChanged(ChangedEntity::appActivities);
    mutator.noteChanged(ChangedEntity::taskActivities);
    mutator.recordUndo(std::make_shared<ProjectRemoval>(*rootID));
    return true;
}

kit::Result<bool> ProjectRemoval::apply(DatabaseMutator& mutator) const
{
    auto found = Project::fetch(mutator, m_projectID);
    if (!found)
        return mutator.fail(found.error());
    if (!*found)
        return false;
    if (auto deleted = mutator.deleteProject(m_projectID); !deleted)
        return deleted.error();
    return true;
}

kit::Status ProjectMoveRestore::moveSubtreeToList(SQLiteConnection& connection, std::int64_t projectID, std::optional<std::int64_t> membershipID)
{
    return connection.execute(
        "WITH RECURSIVE subtree (id) AS (SELECT ?1 UNION SELECT projects.id FROM projects JOIN subtree ON projects.parent_id = subtree.id)"
        " UPDATE projects SET membership_id = ?2 WHERE id IN subtree",
        { static_cast<long long>(projectID), optionalID(membershipID) });
}

kit::Result<bool> ProjectMoveRestore::apply(DatabaseMutator& mutator) const
{
    auto project = Project::fetch(mutator, m_projectID);
    if (!project)
        return mutator.fail(project.error());
    // Moved again since, or gone: left as it is.
    if (!*project || (*project)->parentID != m_expected.parentID || (*project)->order != m_expected.order)
        return false;
    Place target = m_restored;
    if (target.parentID) {
        auto parent = Project::fetch(mutator, *target.parentID);
        if (!parent)
            return mutator.fail(parent.error());
        if (!*parent)
            return false;
        // A subproject lives in its parent's list, whatever list that is now.
        target.membershipID = (*parent)->membershipID;
    }
    bool moved = false;
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        if (target.parentID) {
            auto inside = connection.queryInteger(
                "WITH RECURSIVE subtree (id) AS (SELECT ?1 UNION SELECT projects.id FROM projects JOIN subtree ON projects.parent_id = subtree.id)"
                " SELECT count(*) FROM subtree WHERE id = ?2",
                { static_cast<long long>(m_projectID), static_cast<long long>(*target.parentID) });
            if (!inside)
                return inside.error();
            if (inside->value_or(0) != 0)
                return {};
        } else if (target.membershipID) {
            auto member = connection.queryInteger("SELECT count(*) FROM team_memberships WHERE id = ?1", { static_cast<long long>(*target.membershipID) });
            if (!member)
                return member.error();
            if (member->value_or(0) == 0)
                target.membershipID.reset();
        }
        auto placed = connection.execute("UPDATE projects SET parent_id = ?1, sort_order = ?2 WHERE id = ?3",
            { optionalID(target.parentID), static_cast<long long>(target.order), static_cast<long long>(m_projectID) });
        if (!placed)
            return placed;
        if (target.membershipID != (*project)->membershipID) {
            if (auto relisted = moveSubtreeToList(connection, m_projectID, target.membershipID); !relisted)
                return relisted;
        }
        moved = true;
        return {};
    });
    if (!status)
        return mutator.fail(status.error());
    if (!moved)
        return false;
    mutator.noteChanged(ChangedEntity::projects);
    Place now { .parentID = (*project)->parentID, .order = (*project)->order, .membershipID = (*project)->membershipID };
    mutator.recordUndo(std::make_shared<ProjectMoveRestore>(m_projectID, now, target));
    return true;
}

kit::Result<bool> FilterRestore::apply(DatabaseMutator& mutator) const
{
    std::int64_t id = 0;
    auto status = mutator.read([&](SQLiteConnection& connection) -> kit::Status {
        auto taken = connection.queryInteger("SELECT count(*) FROM filters WHERE id = ?1", { static_cast<long long>(m_filter.id) });
        if (!taken)
            return taken.error();
        std::optional<std::int64_t> keptID;
        if (taken->value_or(0) == 0)
            keptID = m_filter.id;
        auto inserted = connection.execute(
            "INSERT INTO filters (id, title, predicate, sort_order, is_sample, property_bag) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            { optionalID(keptID), m_filter.title, m_filter.predicate, static_cast<long long>(m_filter.order), m_filter.isSample,
                EntityRows::encodePropertyBag(m_filter.propertyBag) });
        if (!inserted)
            return inserted;
        id = connection.lastInsertRowID();
        return {};
    });
    if (!status)
        return mutator.fail(status.error());
    mutator.noteChanged(ChangedEntity::filters);
    mutator.recordUndo(std::make_shared<FilterRemoval>(id));
    return true;
}

kit::Result<bool> FilterRemoval::apply(DatabaseMutator& mutator) const
{
    auto found = Filter::fetch(mutator, m_filterID);
    if (!found)
        return mutator.fail(found.error());
    if (!*found)
        return false;
    if (auto deleted = mutator.deleteFilter(m_filterID); !deleted)
        return deleted.error();
    return true;
}

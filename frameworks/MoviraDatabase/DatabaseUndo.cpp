#include "frameworks/MoviraDatabase/DatabaseUndo.h"

#include <map>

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
    return nullptr;
}

// Sets the column where the row still holds `?3`, and names the row when it did.
std::string_view restoreStatement(ColumnRestore::Column column)
{
    switch (column) {
    case ColumnRestore::Column::appActivityProject:
        return "UPDATE app_activities SET project_id = ?1 WHERE id = ?2 AND project_id IS ?3 RETURNING id";
    case ColumnRestore::Column::taskActivityProject:
        return "UPDATE time_entries SET project_id = ?1 WHERE id = ?2 AND project_id IS ?3 RETURNING id";
    case ColumnRestore::Column::taskActivityDeletedDate:
        return "UPDATE time_entries SET deleted_date = ?1 WHERE id = ?2 AND deleted_date IS ?3 RETURNING id";
    }
    return {};
}

ChangedEntity changedEntity(ColumnRestore::Column column)
{
    return column == ColumnRestore::Column::appActivityProject ? ChangedEntity::appActivities : ChangedEntity::taskActivities;
}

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

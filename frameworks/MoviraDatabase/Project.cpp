#include "frameworks/MoviraDatabase/Project.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/ProjectTree.h"

kit::Result<std::optional<Project>> Project::fetch(DatabaseReader const& db, std::int64_t id)
{
    std::optional<Project> found;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_PROJECT_COLUMNS " FROM projects WHERE id = ?1", { id },
            [&](SQLiteRow const& row) { found = EntityRows::project(row); });
    });
    if (!status)
        return status.error();
    return found;
}

kit::Result<std::vector<Project>> Project::fetchAll(DatabaseReader const& db)
{
    std::vector<Project> all;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_PROJECT_COLUMNS
                                " FROM projects ORDER BY parent_id IS NOT NULL, parent_id, sort_order, id",
            {}, [&](SQLiteRow const& row) { all.push_back(EntityRows::project(row)); });
    });
    if (!status)
        return status.error();
    return all;
}

kit::Result<ProjectTree> Project::fetchTree(DatabaseReader const& db)
{
    auto all = fetchAll(db);
    if (!all)
        return all.error();
    return ProjectTree::fromProjects(std::move(all).value());
}

kit::Result<std::int64_t> Project::count(DatabaseReader const& db)
{
    return EntityRows::countOf(db, "SELECT count(*) FROM projects");
}

int Project::predicateRuleCount() const
{
    if (!predicate)
        return 0;
    auto parsed = Predicate::parse(*predicate);
    return parsed ? parsed->ruleCount() : 0;
}

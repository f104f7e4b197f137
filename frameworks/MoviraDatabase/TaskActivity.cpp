#include "frameworks/MoviraDatabase/TaskActivity.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

kit::Result<std::optional<TaskActivity>> TaskActivity::fetch(DatabaseReader const& db, std::int64_t id,
    IncludeDeleted includeDeleted)
{
    std::optional<TaskActivity> found;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_TIME_ENTRY_COLUMNS
                                " FROM time_entries WHERE id = ?1 AND (?2 OR deleted_date IS NULL)",
            { id, includeDeleted == IncludeDeleted::Yes },
            [&](SQLiteRow const& row) { found = EntityRows::taskActivity(row); });
    });
    if (!status)
        return status.error();
    return found;
}

kit::Result<std::optional<TaskActivity>> TaskActivity::fetchLatest(DatabaseReader const& db, IncludeDeleted includeDeleted)
{
    std::optional<TaskActivity> found;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_TIME_ENTRY_COLUMNS " FROM time_entries WHERE ?1 OR deleted_date IS NULL"
                                " ORDER BY start_date DESC, id DESC LIMIT 1",
            { includeDeleted == IncludeDeleted::Yes },
            [&](SQLiteRow const& row) { found = EntityRows::taskActivity(row); });
    });
    if (!status)
        return status.error();
    return found;
}

kit::Result<std::vector<TaskActivity>> TaskActivity::fetchInRange(DatabaseReader const& db, kit::Date from, kit::Date to,
    IncludeDeleted includeDeleted)
{
    std::vector<TaskActivity> entries;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_TIME_ENTRY_COLUMNS " FROM time_entries WHERE " MOVIRA_OVERLAPS_RANGE(
                                    "time_entries") " AND (?3 OR deleted_date IS NULL) ORDER BY start_date, id",
            { from, to, includeDeleted == IncludeDeleted::Yes },
            [&](SQLiteRow const& row) { entries.push_back(EntityRows::taskActivity(row)); });
    });
    if (!status)
        return status.error();
    return entries;
}

kit::Result<std::int64_t> TaskActivity::count(DatabaseReader const& db, IncludeDeleted includeDeleted)
{
    return EntityRows::countOf(db, "SELECT count(*) FROM time_entries WHERE ?1 OR deleted_date IS NULL",
        { includeDeleted == IncludeDeleted::Yes });
}

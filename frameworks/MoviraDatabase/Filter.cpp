#include "frameworks/MoviraDatabase/Filter.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

kit::Result<std::optional<Filter>> Filter::fetch(DatabaseReader const& db, std::int64_t id)
{
    std::optional<Filter> found;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_FILTER_COLUMNS " FROM filters WHERE id = ?1", { id },
            [&](SQLiteRow const& row) { found = EntityRows::filter(row); });
    });
    if (!status)
        return status.error();
    return found;
}

kit::Result<std::vector<Filter>> Filter::fetchAll(DatabaseReader const& db)
{
    std::vector<Filter> all;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_FILTER_COLUMNS " FROM filters ORDER BY sort_order, id", {},
            [&](SQLiteRow const& row) { all.push_back(EntityRows::filter(row)); });
    });
    if (!status)
        return status.error();
    return all;
}

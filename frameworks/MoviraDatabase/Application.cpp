#include "frameworks/MoviraDatabase/Application.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

kit::Result<std::optional<Application>> Application::fetch(DatabaseReader const& db, std::int64_t id)
{
    std::optional<Application> found;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_APPLICATION_COLUMNS " FROM applications WHERE id = ?1", { id },
            [&](SQLiteRow const& row) { found = EntityRows::application(row); });
    });
    if (!status)
        return status.error();
    return found;
}

kit::Result<std::vector<Application>> Application::fetchAll(DatabaseReader const& db)
{
    std::vector<Application> all;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_APPLICATION_COLUMNS " FROM applications ORDER BY id", {},
            [&](SQLiteRow const& row) { all.push_back(EntityRows::application(row)); });
    });
    if (!status)
        return status.error();
    return all;
}

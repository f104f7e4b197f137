#include "frameworks/MoviraDatabase/Device.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

kit::Result<std::vector<Device>> Device::fetchAll(DatabaseReader const& db)
{
    std::vector<Device> all;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_DEVICE_COLUMNS " FROM devices ORDER BY id", {},
            [&](SQLiteRow const& row) { all.push_back(EntityRows::device(row)); });
    });
    if (!status)
        return status.error();
    return all;
}

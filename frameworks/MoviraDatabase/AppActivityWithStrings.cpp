#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

kit::Result<std::vector<AppActivityWithStrings>> AppActivityWithStrings::fetchInRange(DatabaseReader const& db,
    kit::Date from, kit::Date to)
{
    std::vector<AppActivityWithStrings> activities;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query(
            "SELECT " MOVIRA_APP_ACTIVITY_COLUMNS ", " MOVIRA_APPLICATION_COLUMNS
            " FROM app_activities JOIN applications ON applications.id = app_activities.application_id"
            " WHERE " MOVIRA_OVERLAPS_RANGE("app_activities") " ORDER BY app_activities.start_date, app_activities.id",
            { from, to }, [&](SQLiteRow const& row) {
                activities.push_back({ EntityRows::appActivity(row),
                    EntityRows::application(row, EntityRows::kAppActivityColumnCount) });
            });
    });
    if (!status)
        return status.error();
    return activities;
}

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

kit::Result<std::vector<AppActivityWithStrings>> AppActivityWithStrings::fetchInRange(DatabaseReader const& db,
    kit::Date from, kit::Date to)
{
    std::vector<AppActivityWithStrings> activities;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query(
            // Through the span index, as AppActivity::fetchInRange: bounded by the end date alone,
            // a range early in a long history would read every later activity too.
            "SELECT " MOVIRA_APP_ACTIVITY_COLUMNS ", " MOVIRA_APPLICATION_COLUMNS
            " FROM (SELECT * FROM " MOVIRA_APP_ACTIVITIES_IN_RANGE ") AS app_activities"
            " JOIN applications ON applications.id = app_activities.application_id"
            " ORDER BY app_activities.start_date, app_activities.id",
            { from, to }, [&](SQLiteRow const& row) {
                activities.push_back({ EntityRows::appActivity(row),
                    EntityRows::application(row, EntityRows::kAppActivityColumnCount) });
            });
    });
    if (!status)
        return status.error();
    return activities;
}

#include "frameworks/MoviraDatabase/AppActivity.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

kit::Result<std::vector<AppActivity>> AppActivity::fetchInRange(DatabaseReader const& db, kit::Date from, kit::Date to)
{
    std::vector<AppActivity> activities;
    auto status = db.read([&](SQLiteConnection& connection) {
        return connection.query("SELECT " MOVIRA_APP_ACTIVITY_COLUMNS " FROM " MOVIRA_APP_ACTIVITIES_IN_RANGE
                                " ORDER BY app_activities.start_date, app_activities.id",
            { from, to }, [&](SQLiteRow const& row) { activities.push_back(EntityRows::appActivity(row)); });
    });
    if (!status)
        return status.error();
    return activities;
}

kit::Result<std::int64_t> AppActivity::count(DatabaseReader const& db)
{
    return EntityRows::countOf(db, "SELECT count(*) FROM app_activities");
}

kit::Result<std::vector<std::pair<std::int64_t, double>>> AppActivity::totalDurationsByApplication(DatabaseReader const& db,
    kit::Date from, kit::Date to)
{
    std::vector<std::pair<std::int64_t, double>> totals;
    auto status = db.read([&](SQLiteConnection& connection) {
        // Reads only the span index: start, end and application are all in it.
        return connection.query("SELECT app_activities.application_id,"
                                " sum(min(app_activities.end_date, ?2) - max(app_activities.start_date, ?1))"
                                " FROM " MOVIRA_APP_ACTIVITIES_IN_RANGE " GROUP BY app_activities.application_id"
                                " ORDER BY app_activities.application_id",
            { from, to }, [&](SQLiteRow const& row) { totals.emplace_back(row.integer(0), row.real(1)); });
    });
    if (!status)
        return status.error();
    return totals;
}

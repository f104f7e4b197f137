#include "frameworks/MoviraDatabase/DuplicateRows.h"

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/EntityRows.h"

namespace DuplicateRows {

kit::Result<bool> containsAppActivity(DatabaseReader const& db, AppActivity const& activity)
{
    // The span index serves the first three columns.
    auto found = EntityRows::countOf(db,
        "SELECT count(*) FROM app_activities WHERE start_date = ?1 AND end_date = ?2 AND application_id = ?3"
        " AND window_title IS ?4",
        { activity.start, activity.end, activity.applicationID, activity.windowTitle });
    if (!found)
        return found.error();
    return *found > 0;
}

kit::Result<bool> containsTaskActivity(DatabaseReader const& db, TaskActivity const& entry)
{
    auto found = EntityRows::countOf(db,
        "SELECT count(*) FROM time_entries WHERE start_date = ?1 AND end_date = ?2 AND title IS ?3 AND deleted_date IS NULL",
        { entry.start, entry.end, entry.title });
    if (!found)
        return found.error();
    return *found > 0;
}

}

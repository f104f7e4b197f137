#pragma once

#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"

class DatabaseReader;

// The column lists and row readers that the entities' queries and the mutator share, so that
// every query reads an entity the same way. Each reader starts at the given column.
namespace EntityRows {

#define MOVIRA_APPLICATION_COLUMNS "applications.id, applications.bundle_identifier, applications.executable, applications.title"
#define MOVIRA_DEVICE_COLUMNS "devices.id, devices.identifier, devices.name"
#define MOVIRA_APP_ACTIVITY_COLUMNS                                                                                   \
    "app_activities.id, app_activities.start_date, app_activities.end_date, app_activities.application_id, "          \
    "app_activities.window_title, app_activities.document_path, app_activities.document_title, app_activities.url, " \
    "app_activities.path_components, app_activities.is_private, app_activities.is_fullscreen, "                      \
    "app_activities.device_id, app_activities.project_id"
#define MOVIRA_TIME_ENTRY_COLUMNS                                                                                      \
    "time_entries.id, time_entries.start_date, time_entries.end_date, time_entries.title, time_entries.notes, "      \
    "time_entries.project_id, time_entries.suggestion_source, time_entries.meeting_app, "                            \
    "time_entries.meeting_service, time_entries.meeting_title, time_entries.calendar_title, "                        \
    "time_entries.deleted_date"
#define MOVIRA_PROJECT_COLUMNS                                                                                         \
    "projects.id, projects.parent_id, projects.sort_order, projects.title, projects.color, "                         \
    "projects.productivity_score, projects.is_archived, projects.is_sample, projects.membership_id, "               \
    "projects.predicate, projects.rule_list_position, projects.property_bag"
#define MOVIRA_FILTER_COLUMNS "filters.id, filters.title, filters.predicate, filters.sort_order, filters.is_sample, filters.property_bag"

// Overlap of [?1, ?2) with a span, an empty span counting when it lies inside the range. The
// end-date index serves the first condition.
#define MOVIRA_OVERLAPS_RANGE(table)                                                                                   \
    table ".end_date >= ?1 AND " table ".start_date < ?2 AND (" table ".end_date > ?1 OR " table ".start_date = " table \
    ".end_date)"

// The activities that overlap [?1, ?2), read through the index that bounds both ends: an activity
// is never longer than the database's longest one, so it starts no earlier than `from` minus
// that length (a second of slack keeps rounding from dropping one).
#define MOVIRA_APP_ACTIVITIES_IN_RANGE                                                                                 \
    "app_activities INDEXED BY app_activities_span WHERE app_activities.start_date >= "                             \
    "?1 - (SELECT longest_app_activity FROM database_state) - 1 AND " MOVIRA_OVERLAPS_RANGE("app_activities")

constexpr int kApplicationColumnCount = 4;
constexpr int kAppActivityColumnCount = 13;

Application application(SQLiteRow const& row, int first = 0);
Device device(SQLiteRow const& row, int first = 0);
AppActivity appActivity(SQLiteRow const& row, int first = 0);
TaskActivity taskActivity(SQLiteRow const& row, int first = 0);
Project project(SQLiteRow const& row, int first = 0);
Filter filter(SQLiteRow const& row, int first = 0);

// Property bags travel as a JSON object of texts; anything else reads as an empty bag.
std::string encodePropertyBag(PropertyBag const& bag);
PropertyBag decodePropertyBag(std::string const& json);

// The single integer that a counting query gives, 0 when it gives no row.
kit::Result<std::int64_t> countOf(DatabaseReader const& db, std::string_view sql, std::initializer_list<SQLValue> bindings = {});

// A list of ids as one bound JSON array, for `IN (SELECT value FROM json_each(?))`.
std::string encodeIDList(std::vector<std::int64_t> const& ids);

// Path components travel as a JSON array of texts; anything else in the column reads as none.
std::string encodePathComponents(std::vector<std::string> const& components);
std::vector<std::string> decodePathComponents(std::string const& json);

}

#include "frameworks/MoviraDatabase/DatabaseSchema.h"

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/IntegrationsFileImport.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"

namespace {

// Version 1: devices, applications, projects, app activities and time entries.
constexpr std::string_view kVersion1 = R"sql(
CREATE TABLE devices (
    id INTEGER PRIMARY KEY,
    identifier TEXT NOT NULL UNIQUE,
    name TEXT NOT NULL
) STRICT;

CREATE TABLE applications (
    id INTEGER PRIMARY KEY,
    bundle_identifier TEXT,
    executable TEXT,
    title TEXT,
    CHECK (bundle_identifier IS NOT NULL OR executable IS NOT NULL)
) STRICT;
CREATE UNIQUE INDEX applications_identity ON applications (ifnull(bundle_identifier, ''), ifnull(executable, ''));

CREATE TABLE projects (
    id INTEGER PRIMARY KEY,
    parent_id INTEGER REFERENCES projects (id),
    sort_order INTEGER NOT NULL DEFAULT 0,
    title TEXT NOT NULL,
    color TEXT CHECK (color IS NULL OR (length(color) = 7 AND color GLOB '#[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]')),
    productivity_score REAL NOT NULL DEFAULT 0 CHECK (productivity_score BETWEEN -1 AND 1),
    is_archived INTEGER NOT NULL DEFAULT 0 CHECK (is_archived IN (0, 1)),
    is_sample INTEGER NOT NULL DEFAULT 0 CHECK (is_sample IN (0, 1))
) STRICT;
CREATE INDEX projects_parent ON projects (parent_id, sort_order);
CREATE TRIGGER projects_no_cycle BEFORE UPDATE OF parent_id ON projects
WHEN NEW.parent_id IS NOT NULL
BEGIN
    SELECT RAISE(ABORT, 'a project cannot be moved into itself or into one of its subprojects')
    WHERE NEW.id IN (
        WITH RECURSIVE ancestors (id) AS (
            SELECT NEW.parent_id
            UNION
            SELECT projects.parent_id FROM projects JOIN ancestors ON projects.id = ancestors.id
            WHERE projects.parent_id IS NOT NULL
        )
        SELECT id FROM ancestors
    );
END;

CREATE TABLE app_activities (
    id INTEGER PRIMARY KEY,
    start_date REAL NOT NULL,
    end_date REAL NOT NULL,
    application_id INTEGER NOT NULL REFERENCES applications (id),
    window_title TEXT,
    document_path TEXT,
    document_title TEXT,
    url TEXT,
    path_components TEXT NOT NULL DEFAULT '[]' CHECK (json_valid(path_components) AND json_type(path_components) = 'array'),
    is_private INTEGER NOT NULL DEFAULT 0 CHECK (is_private IN (0, 1)),
    is_fullscreen INTEGER NOT NULL DEFAULT 0 CHECK (is_fullscreen IN (0, 1)),
    device_id INTEGER REFERENCES devices (id) ON DELETE SET NULL,
    project_id INTEGER REFERENCES projects (id) ON DELETE SET NULL,
    CHECK (end_date >= start_date)
) STRICT;
CREATE INDEX app_activities_end_date ON app_activities (end_date);
CREATE INDEX app_activities_application ON app_activities (application_id);
CREATE INDEX app_activities_project ON app_activities (project_id);

CREATE TABLE time_entries (
    id INTEGER PRIMARY KEY,
    start_date REAL NOT NULL,
    end_date REAL NOT NULL,
    title TEXT,
    notes TEXT,
    project_id INTEGER REFERENCES projects (id) ON DELETE SET NULL,
    suggestion_source TEXT,
    meeting_app TEXT,
    meeting_service TEXT,
    meeting_title TEXT,
    calendar_title TEXT,
    deleted_date REAL,
    CHECK (end_date >= start_date)
) STRICT;
CREATE INDEX time_entries_start_date ON time_entries (start_date);
CREATE INDEX time_entries_end_date ON time_entries (end_date);
CREATE INDEX time_entries_project ON time_entries (project_id);
)sql";

// Version 2: teams and memberships, project rules and their order, filters, property bags, the
// index that bounds both ends of a range, and the length of the longest activity.
constexpr std::string_view kVersion2 = R"sql(
CREATE TABLE teams (
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL
) STRICT;

CREATE TABLE team_memberships (
    id INTEGER PRIMARY KEY,
    team_id INTEGER NOT NULL REFERENCES teams (id),
    role TEXT NOT NULL
) STRICT;
CREATE INDEX team_memberships_team ON team_memberships (team_id);

ALTER TABLE projects ADD COLUMN membership_id INTEGER REFERENCES team_memberships (id);
ALTER TABLE projects ADD COLUMN predicate TEXT;
ALTER TABLE projects ADD COLUMN rule_list_position INTEGER NOT NULL DEFAULT 0;
ALTER TABLE projects ADD COLUMN property_bag TEXT NOT NULL DEFAULT '{}'
    CHECK (json_valid(property_bag) AND json_type(property_bag) = 'object');
UPDATE projects SET rule_list_position = (SELECT count(*) FROM projects AS earlier WHERE earlier.id < projects.id);
CREATE INDEX projects_rule_list ON projects (membership_id, rule_list_position);

CREATE TABLE filters (
    id INTEGER PRIMARY KEY,
    title TEXT NOT NULL,
    predicate TEXT,
    sort_order INTEGER NOT NULL DEFAULT 0,
    is_sample INTEGER NOT NULL DEFAULT 0 CHECK (is_sample IN (0, 1)),
    property_bag TEXT NOT NULL DEFAULT '{}' CHECK (json_valid(property_bag) AND json_type(property_bag) = 'object')
) STRICT;
CREATE INDEX filters_order ON filters (sort_order);

CREATE INDEX app_activities_span ON app_activities (start_date, end_date, application_id);

CREATE TABLE database_state (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    longest_app_activity REAL NOT NULL DEFAULT 0 CHECK (longest_app_activity >= 0),
    rules_generation INTEGER NOT NULL DEFAULT 0
) STRICT;
INSERT INTO database_state (id, longest_app_activity)
    SELECT 1, ifnull(max(end_date - start_date), 0) FROM app_activities;

CREATE TRIGGER projects_rule_inserted AFTER INSERT ON projects WHEN NEW.predicate IS NOT NULL
BEGIN
    UPDATE database_state SET rules_generation = rules_generation + 1;
END;
CREATE TRIGGER projects_rule_deleted AFTER DELETE ON projects WHEN OLD.predicate IS NOT NULL
BEGIN
    UPDATE database_state SET rules_generation = rules_generation + 1;
END;
CREATE TRIGGER projects_rule_changed AFTER UPDATE OF predicate, rule_list_position, membership_id, is_archived ON projects
BEGIN
    UPDATE database_state SET rules_generation = rules_generation + 1;
END;
)sql";

// Integrations move from the file beside the database into it (IntegrationsFileImport takes the
// file in after this SQL); generated activities and time entries are marked as projects are.
constexpr std::string_view kVersion3 = R"sql(
CREATE TABLE integrations (
    id INTEGER PRIMARY KEY AUTOINCREMENT,
    descriptor_identifier TEXT NOT NULL CHECK (length(descriptor_identifier) > 0),
    name TEXT NOT NULL DEFAULT '',
    uniqueness_key TEXT NOT NULL,
    version INTEGER NOT NULL DEFAULT 1,
    is_sample INTEGER NOT NULL DEFAULT 0 CHECK (is_sample IN (0, 1)),
    last_update_date REAL,
    last_update_outcome TEXT,
    deleted_date REAL
) STRICT;
CREATE TABLE integration_projects (
    id INTEGER PRIMARY KEY,
    integration_id INTEGER NOT NULL REFERENCES integrations (id) ON DELETE CASCADE,
    external_identifier TEXT NOT NULL,
    title TEXT NOT NULL,
    is_hidden INTEGER NOT NULL DEFAULT 0 CHECK (is_hidden IN (0, 1)),
    sort_order INTEGER NOT NULL DEFAULT 0,
    deleted_date REAL
) STRICT;
CREATE INDEX integration_projects_integration ON integration_projects (integration_id, sort_order);

ALTER TABLE app_activities ADD COLUMN is_sample INTEGER NOT NULL DEFAULT 0 CHECK (is_sample IN (0, 1));
ALTER TABLE time_entries ADD COLUMN is_sample INTEGER NOT NULL DEFAULT 0 CHECK (is_sample IN (0, 1));
)sql";

// The project index leaves out unassigned activities, most of a year's: assigning one then only
// adds an entry, instead of also taking one out of the large run of NULLs. Every lookup by
// project compares with `=` or IN, which a partial index on IS NOT NULL still serves.
constexpr std::string_view kVersion4 = R"sql(
DROP INDEX app_activities_project;
CREATE INDEX app_activities_project ON app_activities (project_id) WHERE project_id IS NOT NULL;
)sql";

}

std::vector<DatabaseSchema::Migration> const& DatabaseSchema::migrations()
{
    static std::vector<Migration> const list {
        { 1, kVersion1 },
        { 2, kVersion2 },
        { 3, kVersion3, &IntegrationsFileImport::run },
        { 4, kVersion4 },
    };
    return list;
}

int DatabaseSchema::currentVersion()
{
    return migrations().back().version;
}

kit::Status DatabaseSchema::migrate(SQLiteConnection& connection, AfterCommit& afterCommit)
{
    KIT_ASSERT(connection.isInTransaction(), "migrations run inside the caller's write transaction");
    auto stored = connection.queryInteger("PRAGMA user_version");
    if (!stored)
        return stored.error();
    int version = static_cast<int>(stored->value_or(0));
    if (version > currentVersion())
        return kit::Error(fmt::format("The database was written by a newer version of Movira (schema version {}; this "
                                      "version reads up to {}). Update Movira to open it.",
            version, currentVersion()));
    for (auto const& migration : migrations()) {
        if (migration.version <= version)
            continue;
        if (auto applied = connection.executeScript(migration.sql); !applied)
            return kit::Error(fmt::format("Could not upgrade the database to schema version {}: {}", migration.version,
                                  applied.error().message),
                applied.error().code);
        if (migration.step) {
            if (auto stepped = migration.step(connection, afterCommit); !stepped)
                return kit::Error(fmt::format("Could not upgrade the database to schema version {}: {}", migration.version,
                                      stepped.error().message),
                    stepped.error().code);
        }
        // PRAGMA takes no bound parameters; both numbers are the program's own constants.
        auto mark = connection.executeScript(
            fmt::format("PRAGMA application_id = {}; PRAGMA user_version = {};", kApplicationID, migration.version));
        if (!mark)
            return mark.error();
    }
    return {};
}

#include "frameworks/MoviraDatabase/DatabaseMutator.h"

#include <cmath>

#include "frameworks/MoviraDatabase/EntityRows.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"

namespace {

bool isValidSpan(kit::Date start, kit::Date end)
{
    return std::isfinite(start.timeIntervalSince1970()) && std::isfinite(end.timeIntervalSince1970()) && end >= start;
}

}

kit::Error DatabaseMutator::fail(kit::Error error)
{
    if (!m_firstFailure)
        m_firstFailure = error;
    return error;
}

kit::Status DatabaseMutator::read(std::function<kit::Status(SQLiteConnection&)> const& body) const
{
    return body(m_connection);
}

kit::Result<Application> DatabaseMutator::findOrInsertApplication(Application const& application)
{
    if (!application.bundleIdentifier && !application.executable)
        return fail(kit::Error("An application needs a bundle identifier or an executable."));
    return checked([&]() -> kit::Result<Application> {
        std::optional<Application> found;
        auto looked = m_connection.query("SELECT " MOVIRA_APPLICATION_COLUMNS " FROM applications"
                                         " WHERE ifnull(bundle_identifier, '') = ifnull(?1, '')"
                                         " AND ifnull(executable, '') = ifnull(?2, '')",
            { application.bundleIdentifier, application.executable },
            [&](SQLiteRow const& row) { found = EntityRows::application(row); });
        if (!looked)
            return looked.error();
        if (found) {
            if (application.title && found->title != application.title) {
                auto renamed = m_connection.execute("UPDATE applications SET title = ?1 WHERE id = ?2",
                    { application.title, found->id });
                if (!renamed)
                    return renamed.error();
                found->title = application.title;
            }
            return *found;
        }
        auto inserted = m_connection.execute(
            "INSERT INTO applications (bundle_identifier, executable, title) VALUES (?1, ?2, ?3)",
            { application.bundleIdentifier, application.executable, application.title });
        if (!inserted)
            return inserted.error();
        Application stored = application;
        stored.id = m_connection.lastInsertRowID();
        return stored;
    }());
}

kit::Result<Device> DatabaseMutator::findOrInsertDevice(std::string const& identifier, std::string const& name)
{
    if (identifier.empty())
        return fail(kit::Error("A device needs an identifier."));
    return checked([&]() -> kit::Result<Device> {
        auto written = m_connection.execute("INSERT INTO devices (identifier, name) VALUES (?1, ?2)"
                                            " ON CONFLICT (identifier) DO UPDATE SET name = excluded.name",
            { identifier, name });
        if (!written)
            return written.error();
        std::optional<Device> found;
        auto looked = m_connection.query("SELECT " MOVIRA_DEVICE_COLUMNS " FROM devices WHERE identifier = ?1",
            { identifier }, [&](SQLiteRow const& row) { found = EntityRows::device(row); });
        if (!looked)
            return looked.error();
        KIT_ASSERT(found, "a device just written must be found");
        return *found;
    }());
}

kit::Result<AppActivity> DatabaseMutator::insertAppActivity(AppActivity const& activity)
{
    if (!isValidSpan(activity.start, activity.end))
        return fail(kit::Error("An activity must end at or after its start, at valid dates."));
    return checked([&]() -> kit::Result<AppActivity> {
        auto inserted = m_connection.execute(
            "INSERT INTO app_activities (start_date, end_date, application_id, window_title, document_path,"
            " document_title, url, path_components, is_private, is_fullscreen, device_id, project_id)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)",
            { activity.start, activity.end, activity.applicationID, activity.windowTitle, activity.documentPath,
                activity.documentTitle, activity.url, EntityRows::encodePathComponents(activity.pathComponents),
                activity.isPrivate, activity.isFullscreen, activity.deviceID, activity.projectID });
        if (!inserted)
            return inserted.error();
        AppActivity stored = activity;
        stored.id = m_connection.lastInsertRowID();
        return stored;
    }());
}

kit::Result<TaskActivity> DatabaseMutator::insertTaskActivity(TaskActivity const& entry)
{
    if (!isValidSpan(entry.start, entry.end))
        return fail(kit::Error("A time entry must end at or after its start, at valid dates."));
    return checked([&]() -> kit::Result<TaskActivity> {
        std::optional<std::string> source;
        if (entry.provenance.suggestionSource)
            source = entry.provenance.suggestionSource->rawValue();
        auto inserted = m_connection.execute(
            "INSERT INTO time_entries (start_date, end_date, title, notes, project_id, suggestion_source, meeting_app,"
            " meeting_service, meeting_title, calendar_title, deleted_date)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11)",
            { entry.start, entry.end, entry.title, entry.notes, entry.projectID, source, entry.provenance.meetingApp,
                entry.provenance.meetingService, entry.provenance.meetingTitle, entry.provenance.calendarTitle,
                entry.deletedDate });
        if (!inserted)
            return inserted.error();
        TaskActivity stored = entry;
        stored.id = m_connection.lastInsertRowID();
        return stored;
    }());
}

kit::Result<Project> DatabaseMutator::insertProject(NewProject const& project)
{
    if (!std::isfinite(project.productivityScore) || project.productivityScore < -1 || project.productivityScore > 1)
        return fail(kit::Error("A project's productivity score lies between -1 and 1."));
    return checked([&]() -> kit::Result<Project> {
        auto order = m_connection.queryInteger(
            "SELECT ifnull(max(sort_order) + 1, 0) FROM projects WHERE parent_id IS ?1", { project.parentID });
        if (!order)
            return order.error();
        auto inserted = m_connection.execute(
            "INSERT INTO projects (parent_id, sort_order, title, color, productivity_score, is_sample)"
            " VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            { project.parentID, order->value_or(0), project.title, project.color, project.productivityScore,
                project.isSample });
        if (!inserted)
            return inserted.error();
        Project stored;
        stored.id = m_connection.lastInsertRowID();
        stored.parentID = project.parentID;
        stored.order = order->value_or(0);
        stored.title = project.title;
        stored.color = project.color;
        stored.productivityScore = project.productivityScore;
        stored.isSample = project.isSample;
        return stored;
    }());
}

kit::Status DatabaseMutator::extendAppActivity(std::int64_t id, kit::Date end, bool isFullscreen)
{
    if (!std::isfinite(end.timeIntervalSince1970()))
        return fail(kit::Error("An activity must end at a valid date."));
    auto updated = m_connection.execute("UPDATE app_activities SET end_date = ?1, is_fullscreen = ?2 WHERE id = ?3",
        { end, isFullscreen, id });
    if (!updated)
        return fail(updated.error());
    return {};
}

kit::Status DatabaseMutator::updateTaskActivity(TaskActivity const& entry)
{
    if (!isValidSpan(entry.start, entry.end))
        return fail(kit::Error("A time entry must end at or after its start, at valid dates."));
    auto const& p = entry.provenance;
    std::optional<std::string> source;
    if (p.suggestionSource)
        source = p.suggestionSource->rawValue();
    auto updated = m_connection.execute(
        "UPDATE time_entries SET start_date = ?1, end_date = ?2, title = ?3, notes = ?4, project_id = ?5, "
        "suggestion_source = ?6, meeting_app = ?7, meeting_service = ?8, meeting_title = ?9, calendar_title = ?10 "
        "WHERE id = ?11",
        { entry.start, entry.end, entry.title, entry.notes, entry.projectID, source, p.meetingApp, p.meetingService,
            p.meetingTitle, p.calendarTitle, entry.id });
    if (!updated)
        return fail(updated.error());
    return {};
}

std::filesystem::path const& DatabaseMutator::databasePath() const
{
    return m_connection.path();
}

#include "frameworks/MoviraDatabase/DatabaseMutator.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <iterator>
#include <map>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/DatabaseUndo.h"
#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "frameworks/MoviraDatabase/TextFolding.h"
#include "kit/foundation/Clock.h"

namespace {

ColumnRestore::Value projectValue(std::optional<std::int64_t> projectID)
{
    if (projectID)
        return *projectID;
    return std::monostate {};
}

ColumnRestore::Value textValue(std::optional<std::string> const& text)
{
    if (text)
        return *text;
    return std::monostate {};
}

// Each row of `ids` numbered by its place in the list.
std::vector<std::pair<std::int64_t, ColumnRestore::Value>> numbered(std::vector<std::int64_t> const& ids)
{
    std::vector<std::pair<std::int64_t, ColumnRestore::Value>> places;
    for (std::size_t index = 0; index < ids.size(); ++index)
        places.emplace_back(ids[index], static_cast<std::int64_t>(index));
    return places;
}

bool isHexColor(std::string const& text)
{
    return text.size() == 7 && text[0] == '#'
        && std::all_of(text.begin() + 1, text.end(), [](unsigned char c) { return std::isxdigit(c); });
}

bool isValidSpan(kit::Date start, kit::Date end)
{
    return std::isfinite(start.timeIntervalSince1970()) && std::isfinite(end.timeIntervalSince1970()) && end >= start;
}

}

DatabaseMutator::DatabaseMutator(SQLiteConnection& connection, bool recordsUndo, DatabaseReader const* committed)
    : m_connection(connection)
    , m_committed(committed)
    , m_recordsUndo(recordsUndo)
{
    // Rows inserted, updated or deleted on this connection so far: the only writes a mutation makes.
    if (m_committed)
        m_changesAtStart = m_connection.totalChanges();
}

DatabaseReader const* DatabaseMutator::startingState() const
{
    if (!m_changesAtStart || m_connection.totalChanges() != *m_changesAtStart)
        return nullptr;
    return m_committed;
}

kit::Error DatabaseMutator::fail(kit::Error error)
{
    if (!m_firstFailure)
        m_firstFailure = error;
    return error;
}

void DatabaseMutator::recordUndo(std::shared_ptr<DatabaseUndoStep const> step)
{
    if (m_recordsUndo)
        m_undoSteps.push_back(std::move(step));
}

kit::Status DatabaseMutator::recordColumn(ColumnRestore::Column column, std::vector<std::int64_t> const& ids, ColumnRestore::Value given)
{
    if (!m_recordsUndo)
        return {};
    auto rows = ColumnRestore::rowsToChange(*this, column, ids, given);
    if (!rows)
        return fail(rows.error());
    if (!rows->empty())
        recordUndo(std::make_shared<ColumnRestore>(column, std::move(*rows)));
    return {};
}

kit::Status DatabaseMutator::recordColumnValues(ColumnRestore::Column column,
    std::vector<std::pair<std::int64_t, ColumnRestore::Value>> const& given)
{
    if (!m_recordsUndo)
        return {};
    auto rows = ColumnRestore::rowsToChange(*this, column, given);
    if (!rows)
        return fail(rows.error());
    if (!rows->empty())
        recordUndo(std::make_shared<ColumnRestore>(column, std::move(*rows)));
    return {};
}

kit::Status DatabaseMutator::recordProjectSubtree(std::vector<std::int64_t> const& subtreeParentsFirst)
{
    if (!m_recordsUndo)
        return {};
    std::vector<ProjectSubtreeRestore::Removed> removed;
    for (auto id : subtreeParentsFirst) {
        auto project = requireProject(id);
        if (!project)
            return project.error();
        ProjectSubtreeRestore::Removed entry { .project = *project, .appActivityIDs = {}, .taskActivityIDs = {} };
        auto activities = m_connection.query("SELECT id FROM app_activities WHERE project_id = ?1", { id },
            [&](SQLiteRow const& row) { entry.appActivityIDs.push_back(row.integer(0)); });
        if (!activities)
            return fail(activities.error());
        auto entries = m_connection.query("SELECT id FROM time_entries WHERE project_id = ?1", { id },
            [&](SQLiteRow const& row) { entry.taskActivityIDs.push_back(row.integer(0)); });
        if (!entries)
            return fail(entries.error());
        removed.push_back(std::move(entry));
    }
    recordUndo(std::make_shared<ProjectSubtreeRestore>(std::move(removed)));
    return {};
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
                noteChanged(ChangedEntity::applications);
                found->title = application.title;
            }
            return *found;
        }
        auto inserted = m_connection.execute(
            "INSERT INTO applications (bundle_identifier, executable, title) VALUES (?1, ?2, ?3)",
            { application.bundleIdentifier, application.executable, application.title });
        if (!inserted)
            return inserted.error();
        noteChanged(ChangedEntity::applications);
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
        noteChanged(ChangedEntity::devices);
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
        if (auto noted = noteActivityLength(activity.duration()); !noted)
            return noted.error();
        noteChanged(ChangedEntity::appActivities);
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
        noteChanged(ChangedEntity::taskActivities);
        TaskActivity stored = entry;
        stored.id = m_connection.lastInsertRowID();
        // Undone as a deletion, so that a redo brings the same entry back.
        if (!entry.deletedDate) {
            recordUndo(std::make_shared<ColumnRestore>(ColumnRestore::Column::taskActivityDeletedDate,
                std::vector<ColumnRestore::Row> { { .id = stored.id, .restored = kit::Clock::current().now().timeIntervalSince1970(), .expected = std::monostate {} } }));
        }
        return stored;
    }());
}

kit::Result<Project> DatabaseMutator::insertProject(NewProject const& project)
{
    if (!std::isfinite(project.productivityScore) || project.productivityScore < -1 || project.productivityScore > 1)
        return fail(kit::Error("A project's productivity score lies between -1 and 1."));
    auto membership = project.membershipID;
    if (project.parentID) {
        auto parent = requireProject(*project.parentID);
        if (!parent)
            return parent.error();
        // A subproject lives in its parent's list.
        membership = parent->membershipID;
    }
    return checked([&]() -> kit::Result<Project> {
        auto order = m_connection.queryInteger(
            "SELECT ifnull(max(sort_order) + 1, 0) FROM projects WHERE parent_id IS ?1", { project.parentID });
        if (!order)
            return order.error();
        auto position = m_connection.queryInteger(
            "SELECT ifnull(max(rule_list_position) + 1, 0) FROM projects WHERE membership_id IS ?1", { membership });
        if (!position)
            return position.error();
        std::optional<std::string> predicate;
        if (project.predicate)
            predicate = project.predicate->textForm();
        auto inserted = m_connection.execute(
            "INSERT INTO projects (parent_id, sort_order, title, color, productivity_score, is_sample, membership_id,"
            " predicate, rule_list_position, property_bag) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)",
            { project.parentID, order->value_or(0), project.title, project.color, project.productivityScore,
                project.isSample, membership, predicate, position->value_or(0),
                EntityRows::encodePropertyBag(project.propertyBag) });
        if (!inserted)
            return inserted.error();
        noteChanged(ChangedEntity::projects);
        Project stored;
        stored.id = m_connection.lastInsertRowID();
        recordUndo(std::make_shared<ProjectRemoval>(stored.id));
        stored.parentID = project.parentID;
        stored.order = order->value_or(0);
        stored.title = project.title;
        stored.color = project.color;
        stored.productivityScore = project.productivityScore;
        stored.isSample = project.isSample;
        stored.membershipID = membership;
        stored.predicate = predicate;
        stored.ruleListPosition = position->value_or(0);
        stored.propertyBag = project.propertyBag;
        return stored;
    }());
}

kit::Status DatabaseMutator::extendAppActivity(std::int64_t id, kit::Date end, bool isFullscreen)
{
    if (!std::isfinite(end.timeIntervalSince1970()))
        return fail(kit::Error("An activity must end at a valid date."));
    std::optional<double> length;
    auto updated = m_connection.query(
        "UPDATE app_activities SET end_date = ?1, is_fullscreen = ?2 WHERE id = ?3 RETURNING end_date - start_date",
        { end, isFullscreen, id }, [&](SQLiteRow const& row) { length = row.real(0); });
    if (!updated)
        return fail(updated.error());
    noteChanged(ChangedEntity::appActivities);
    if (length)
        return noteActivityLength(*length);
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
    noteChanged(ChangedEntity::taskActivities);
    return {};
}

std::filesystem::path const& DatabaseMutator::databasePath() const
{
    return m_connection.path();
}

kit::Status DatabaseMutator::noteActivityLength(double length)
{
    if (!std::isfinite(length))
        return fail(kit::Error("An activity must have a valid length."));
    m_longestActivity = std::max(m_longestActivity, length);
    return {};
}

kit::Status DatabaseMutator::finish()
{
    if (m_longestActivity <= 0)
        return {};
    // Range queries bound an activity's start by the longest length (docs/database.md): it is
    // raised in the same transaction as the activity that needs it.
    auto raised = m_connection.execute(
        "UPDATE database_state SET longest_app_activity = ?1 WHERE longest_app_activity < ?1", { m_longestActivity });
    if (!raised)
        return fail(raised.error());
    return {};
}

kit::Result<Project> DatabaseMutator::requireProject(std::int64_t id)
{
    auto found = Project::fetch(*this, id);
    if (!found)
        return fail(found.error());
    if (!*found)
        return fail(kit::Error(fmt::format("The project {} no longer exists.", id)));
    return **found;
}

kit::Status DatabaseMutator::executeForEach(std::string_view sql, std::vector<std::int64_t> const& ids, SQLValue const& value)
{
    for (auto id : ids) {
        if (auto done = m_connection.execute(sql, { value, id }); !done)
            return fail(done.error());
    }
    return {};
}

kit::Status DatabaseMutator::renameProject(std::int64_t id, std::string const& title)
{
    if (auto project = requireProject(id); !project)
        return project.error();
    if (auto recorded = recordColumn(ColumnRestore::Column::projectTitle, { id }, title); !recorded)
        return recorded;
    if (auto renamed = m_connection.execute("UPDATE projects SET title = ?1 WHERE id = ?2", { title, id }); !renamed)
        return fail(renamed.error());
    noteChanged(ChangedEntity::projects);
    return {};
}

kit::Status DatabaseMutator::moveProject(std::int64_t id, std::optional<std::int64_t> parentID)
{
    auto project = requireProject(id);
    if (!project)
        return project.error();
    std::optional<std::int64_t> membership = project->membershipID;
    if (parentID) {
        auto parent = requireProject(*parentID);
        if (!parent)
            return parent.error();
        membership = parent->membershipID;
    }
    if (project->parentID == parentID)
        return {};
    auto order = m_connection.queryInteger("SELECT ifnull(max(sort_order) + 1, 0) FROM projects WHERE parent_id IS ?1", { parentID });
    if (!order)
        return fail(order.error());
    // The schema's trigger refuses a move into the project's own subtree.
    auto moved = m_connection.execute("UPDATE projects SET parent_id = ?1, sort_order = ?2 WHERE id = ?3",
        { parentID, order->value_or(0), id });
    if (!moved)
        return fail(moved.error());
    if (membership != project->membershipID) {
        // The subtree follows its new parent into that parent's list.
        if (auto relisted = ProjectMoveRestore::moveSubtreeToList(m_connection, id, membership); !relisted)
            return fail(relisted.error());
    }
    recordUndo(std::make_shared<ProjectMoveRestore>(id,
        ProjectMoveRestore::Place { .parentID = project->parentID, .order = project->order, .membershipID = project->membershipID },
        ProjectMoveRestore::Place { .parentID = parentID, .order = order->value_or(0), .membershipID = membership }));
    noteChanged(ChangedEntity::projects);
    return {};
}

kit::Status DatabaseMutator::sortChildrenAlphabetically(std::optional<std::int64_t> parentID, Recursion recursion)
{
    if (parentID) {
        if (auto parent = requireProject(*parentID); !parent)
            return parent.error();
    }
    std::vector<std::pair<std::int64_t, std::string>> children;
    auto listed = m_connection.query("SELECT id, title FROM projects WHERE parent_id IS ?1 ORDER BY sort_order, id", { parentID },
        [&](SQLiteRow const& row) { children.emplace_back(row.integer(0), row.text(1)); });
    if (!listed)
        return fail(listed.error());
    std::stable_sort(children.begin(), children.end(),
        [](auto const& a, auto const& b) { return TextFolding::compareForSorting(a.second, b.second) < 0; });
    std::vector<std::int64_t> sorted;
    for (auto const& child : children)
        sorted.push_back(child.first);
    if (auto recorded = recordColumnValues(ColumnRestore::Column::projectOrder, numbered(sorted)); !recorded)
        return recorded;
    for (std::size_t index = 0; index < children.size(); ++index) {
        auto placed = m_connection.execute("UPDATE projects SET sort_order = ?1 WHERE id = ?2",
            { static_cast<long long>(index), children[index].first });
        if (!placed)
            return fail(placed.error());
        if (recursion == Recursion::allLevels) {
            if (auto deeper = sortChildrenAlphabetically(children[index].first, recursion); !deeper)
                return deeper;
        }
    }
    noteChanged(ChangedEntity::projects);
    return {};
}

kit::Result<Project> DatabaseMutator::copyProject(Project const& original, std::optional<std::int64_t> parentID,
    std::optional<std::int64_t> membershipID, IncludeChildren includeChildren, bool placeAfterOriginal)
{
    NewProject copy { .title = original.title, .parentID = parentID, .color = original.color,
        .productivityScore = original.productivityScore, .isSample = original.isSample, .membershipID = membershipID,
        .propertyBag = original.propertyBag };
    if (original.predicate) {
        auto parsed = Predicate::parse(*original.predicate);
        if (parsed)
            copy.predicate = *parsed;
    }
    auto inserted = insertProject(copy);
    if (!inserted)
        return inserted;
    if (original.predicate && !copy.predicate) {
        // A rule this build cannot read is copied as it stands.
        auto kept = m_connection.execute("UPDATE projects SET predicate = ?1 WHERE id = ?2", { original.predicate, inserted->id });
        if (!kept)
            return fail(kept.error());
        inserted->predicate = original.predicate;
    }
    if (placeAfterOriginal) {
        // Right after the original among its siblings.
        auto shifted = m_connection.execute("UPDATE projects SET sort_order = sort_order + 1"
                                            " WHERE parent_id IS ?1 AND sort_order > ?2 AND id <> ?3",
            { parentID, original.order, inserted->id });
        if (!shifted)
            return fail(shifted.error());
        auto placed = m_connection.execute("UPDATE projects SET sort_order = ?1 WHERE id = ?2", { original.order + 1, inserted->id });
        if (!placed)
            return fail(placed.error());
        inserted->order = original.order + 1;
    }
    if (includeChildren == IncludeChildren::No)
        return inserted;
    std::vector<Project> children;
    auto listed = m_connection.query("SELECT " MOVIRA_PROJECT_COLUMNS " FROM projects WHERE parent_id = ?1 ORDER BY sort_order, id",
        { original.id }, [&](SQLiteRow const& row) { children.push_back(EntityRows::project(row)); });
    if (!listed)
        return fail(listed.error());
    for (auto const& child : children) {
        if (auto copied = copyProject(child, inserted->id, membershipID, includeChildren, false); !copied)
            return copied.error();
    }
    return inserted;
}

kit::Result<Project> DatabaseMutator::duplicateProject(std::int64_t id, std::optional<std::int64_t> membershipID,
    IncludeChildren includeChildren)
{
    auto original = requireProject(id);
    if (!original)
        return original.error();
    bool sameList = membershipID == original->membershipID;
    // In another list the copy starts at that list's top level.
    auto parent = sameList ? original->parentID : std::nullopt;
    return copyProject(*original, parent, membershipID, includeChildren, sameList);
}

kit::Status DatabaseMutator::setProjectArchived(std::int64_t id, bool isArchived)
{
    if (auto project = requireProject(id); !project)
        return project.error();
    if (auto recorded = recordColumn(ColumnRestore::Column::projectArchived, { id }, std::int64_t { isArchived ? 1 : 0 }); !recorded)
        return recorded;
    auto changed = m_connection.execute("UPDATE projects SET is_archived = ?1 WHERE id = ?2", { isArchived, id });
    if (!changed)
        return fail(changed.error());
    noteChanged(ChangedEntity::projects);
    return {};
}

kit::Status DatabaseMutator::setProjectColor(std::int64_t id, std::optional<std::string> const& color)
{
    if (color && !isHexColor(*color))
        return fail(kit::Error(fmt::format("“{}” is not a colour of the form #RRGGBB.", *color)));
    if (auto project = requireProject(id); !project)
        return project.error();
    if (auto recorded = recordColumn(ColumnRestore::Column::projectColor, { id }, textValue(color)); !recorded)
        return recorded;
    if (auto changed = m_connection.execute("UPDATE projects SET color = ?1 WHERE id = ?2", { color, id }); !changed)
        return fail(changed.error());
    noteChanged(ChangedEntity::projects);
    return {};
}

kit::Status DatabaseMutator::setProjectProductivityScore(std::int64_t id, double score)
{
    // NaN fails too: it compares false with both ends.
    if (!(score >= -1 && score <= 1))
        return fail(kit::Error(fmt::format("A productivity score lies between -1 and 1, not {}.", score)));
    if (auto project = requireProject(id); !project)
        return project.error();
    if (auto recorded = recordColumn(ColumnRestore::Column::projectProductivityScore, { id }, score); !recorded)
        return recorded;
    if (auto changed = m_connection.execute("UPDATE projects SET productivity_score = ?1 WHERE id = ?2", { score, id }); !changed)
        return fail(changed.error());
    noteChanged(ChangedEntity::projects);
    return {};
}

kit::Status DatabaseMutator::deleteProject(std::int64_t id)
{
    if (auto project = requireProject(id); !project)
        return project.error();
    // Deepest first: the schema refuses deleting a project that still has subprojects.
    std::vector<std::pair<std::int64_t, std::int64_t>> subtree;
    auto listed = m_connection.query(
        "WITH RECURSIVE subtree (id, depth) AS (SELECT ?1, 0 UNION ALL"
        " SELECT projects.id, subtree.depth + 1 FROM projects JOIN subtree ON projects.parent_id = subtree.id)"
        " SELECT id, depth FROM subtree ORDER BY depth DESC, id",
        { id }, [&](SQLiteRow const& row) { subtree.emplace_back(row.integer(0), row.integer(1)); });
    if (!listed)
        return fail(listed.error());
    std::vector<std::int64_t> parentsFirst;
    for (auto it = subtree.rbegin(); it != subtree.rend(); ++it)
        parentsFirst.push_back(it->first);
    if (auto recorded = recordProjectSubtree(parentsFirst); !recorded)
        return recorded;
    for (auto const& [project, depth] : subtree) {
        // Foreign keys set the activities' and entries' project to NULL.
        if (auto deleted = m_connection.execute("DELETE FROM projects WHERE id = ?1", { project }); !deleted)
            return fail(deleted.error());
    }
    noteChanged(ChangedEntity::projects);
    noteChanged(ChangedEntity::appActivities);
    noteChanged(ChangedEntity::taskActivities);
    return {};
}

kit::Status DatabaseMutator::setProjectPredicate(std::int64_t id, std::optional<Predicate> const& predicate)
{
    if (auto project = requireProject(id); !project)
        return project.error();
    std::optional<std::string> text;
    if (predicate)
        text = predicate->textForm();
    if (auto recorded = recordColumn(ColumnRestore::Column::projectPredicate, { id }, textValue(text)); !recorded)
        return recorded;
    if (auto set = m_connection.execute("UPDATE projects SET predicate = ?1 WHERE id = ?2", { text, id }); !set)
        return fail(set.error());
    noteChanged(ChangedEntity::projects);
    return {};
}

namespace {

// The rule list of one membership, from the lowest position up.
kit::Result<std::vector<std::pair<std::int64_t, bool>>> ruleList(SQLiteConnection& connection, std::optional<std::int64_t> membershipID)
{
    std::vector<std::pair<std::int64_t, bool>> list;
    auto listed = connection.query("SELECT id, predicate IS NOT NULL FROM projects WHERE membership_id IS ?1"
                                   " ORDER BY rule_list_position, id",
        { membershipID }, [&](SQLiteRow const& row) { list.emplace_back(row.integer(0), row.boolean(1)); });
    if (!listed)
        return listed.error();
    return list;
}

}

kit::Status DatabaseMutator::moveProjectsToRuleListPosition(std::vector<std::int64_t> const& projectIDs, std::int64_t position,
    std::optional<std::int64_t> membershipID)
{
    auto list = ruleList(m_connection, membershipID);
    if (!list)
        return fail(list.error());
    std::vector<std::int64_t> rest;
    for (auto const& [id, hasRule] : *list) {
        if (std::find(projectIDs.begin(), projectIDs.end(), id) == projectIDs.end())
            rest.push_back(id);
    }
    std::vector<std::int64_t> moved;
    for (auto id : projectIDs) {
        bool inList = std::any_of(list->begin(), list->end(), [&](auto const& entry) { return entry.first == id; });
        if (!inList)
            return fail(kit::Error(fmt::format("The project {} is not in this rule list.", id)));
        if (std::find(moved.begin(), moved.end(), id) == moved.end())
            moved.push_back(id);
    }
    // The list runs from the lowest position up; the first given project ends highest.
    auto at = static_cast<std::size_t>(std::clamp<std::int64_t>(position, 0, static_cast<std::int64_t>(rest.size())));
    rest.insert(rest.begin() + static_cast<std::ptrdiff_t>(at), moved.rbegin(), moved.rend());
    if (auto recorded = recordColumnValues(ColumnRestore::Column::projectRuleListPosition, numbered(rest)); !recorded)
        return recorded;
    for (std::size_t index = 0; index < rest.size(); ++index) {
        auto placed = m_connection.execute("UPDATE projects SET rule_list_position = ?1 WHERE id = ?2 AND rule_list_position IS NOT ?1",
            { static_cast<long long>(index), rest[index] });
        if (!placed)
            return fail(placed.error());
    }
    noteChanged(ChangedEntity::projects);
    return {};
}

kit::Status DatabaseMutator::moveProjectsWithRulesToEndOfRuleList(std::optional<std::int64_t> membershipID)
{
    auto list = ruleList(m_connection, membershipID);
    if (!list)
        return fail(list.error());
    std::stable_partition(list->begin(), list->end(), [](auto const& entry) { return entry.second; });
    std::vector<std::int64_t> ordered;
    for (auto const& entry : *list)
        ordered.push_back(entry.first);
    if (auto recorded = recordColumnValues(ColumnRestore::Column::projectRuleListPosition, numbered(ordered)); !recorded)
        return recorded;
    for (std::size_t index = 0; index < list->size(); ++index) {
        auto placed = m_connection.execute("UPDATE projects SET rule_list_position = ?1 WHERE id = ?2 AND rule_list_position IS NOT ?1",
            { static_cast<long long>(index), (*list)[index].first });
        if (!placed)
            return fail(placed.error());
    }
    noteChanged(ChangedEntity::projects);
    return {};
}

kit::Result<Filter> DatabaseMutator::insertFilter(NewFilter const& filter)
{
    return checked([&]() -> kit::Result<Filter> {
        auto order = m_connection.queryInteger("SELECT ifnull(max(sort_order) + 1, 0) FROM filters");
        if (!order)
            return order.error();
        std::optional<std::string> predicate;
        if (filter.predicate)
            predicate = filter.predicate->textForm();
        auto inserted = m_connection.execute(
            "INSERT INTO filters (title, predicate, sort_order, is_sample, property_bag) VALUES (?1, ?2, ?3, ?4, ?5)",
            { filter.title, predicate, order->value_or(0), filter.isSample, EntityRows::encodePropertyBag(filter.propertyBag) });
        if (!inserted)
            return inserted.error();
        noteChanged(ChangedEntity::filters);
        recordUndo(std::make_shared<FilterRemoval>(m_connection.lastInsertRowID()));
        return Filter { .id = m_connection.lastInsertRowID(), .title = filter.title, .predicate = predicate,
            .order = order->value_or(0), .isSample = filter.isSample, .propertyBag = filter.propertyBag };
    }());
}

namespace {

kit::Error filterGone(std::int64_t id)
{
    return kit::Error(fmt::format("The filter {} no longer exists.", id));
}

}

kit::Status DatabaseMutator::renameFilter(std::int64_t id, std::string const& title)
{
    if (auto recorded = recordColumn(ColumnRestore::Column::filterTitle, { id }, title); !recorded)
        return recorded;
    auto changed = m_connection.queryInteger("UPDATE filters SET title = ?1 WHERE id = ?2 RETURNING id", { title, id });
    if (!changed)
        return fail(changed.error());
    if (!*changed)
        return fail(filterGone(id));
    noteChanged(ChangedEntity::filters);
    return {};
}

kit::Status DatabaseMutator::setFilterPredicate(std::int64_t id, std::optional<Predicate> const& predicate)
{
    std::optional<std::string> text;
    if (predicate)
        text = predicate->textForm();
    if (auto recorded = recordColumn(ColumnRestore::Column::filterPredicate, { id }, textValue(text)); !recorded)
        return recorded;
    auto changed = m_connection.queryInteger("UPDATE filters SET predicate = ?1 WHERE id = ?2 RETURNING id", { text, id });
    if (!changed)
        return fail(changed.error());
    if (!*changed)
        return fail(filterGone(id));
    noteChanged(ChangedEntity::filters);
    return {};
}

kit::Status DatabaseMutator::moveFilter(std::int64_t id, std::size_t index)
{
    std::vector<std::int64_t> order;
    auto listed = m_connection.query("SELECT id FROM filters ORDER BY sort_order, id", {},
        [&](SQLiteRow const& row) { order.push_back(row.integer(0)); });
    if (!listed)
        return fail(listed.error());
    auto found = std::find(order.begin(), order.end(), id);
    if (found == order.end())
        return fail(filterGone(id));
    order.erase(found);
    order.insert(order.begin() + static_cast<std::ptrdiff_t>(std::min(index, order.size())), id);
    if (auto recorded = recordColumnValues(ColumnRestore::Column::filterOrder, numbered(order)); !recorded)
        return recorded;
    for (std::size_t place = 0; place < order.size(); ++place) {
        auto placed = m_connection.execute("UPDATE filters SET sort_order = ?1 WHERE id = ?2", { static_cast<long long>(place), order[place] });
        if (!placed)
            return fail(placed.error());
    }
    noteChanged(ChangedEntity::filters);
    return {};
}

kit::Status DatabaseMutator::deleteFilter(std::int64_t id)
{
    if (m_recordsUndo) {
        auto filter = Filter::fetch(*this, id);
        if (!filter)
            return fail(filter.error());
        if (*filter)
            recordUndo(std::make_shared<FilterRestore>(**filter));
    }
    auto deleted = m_connection.queryInteger("DELETE FROM filters WHERE id = ?1 RETURNING id", { id });
    if (!deleted)
        return fail(deleted.error());
    if (!*deleted)
        return fail(filterGone(id));
    noteChanged(ChangedEntity::filters);
    return {};
}

kit::Status DatabaseMutator::setProjectOfTaskActivities(std::vector<std::int64_t> const& ids, std::optional<std::int64_t> projectID)
{
    if (projectID) {
        if (auto project = requireProject(*projectID); !project)
            return project.error();
    }
    auto recorded = recordColumn(ColumnRestore::Column::taskActivityProject, ids, projectValue(projectID));
    if (!recorded)
        return recorded;
    if (auto set = executeForEach("UPDATE time_entries SET project_id = ?1 WHERE id = ?2", ids, projectID); !set)
        return set;
    noteChanged(ChangedEntity::taskActivities);
    return {};
}

kit::Status DatabaseMutator::setTitleOfTaskActivities(std::vector<std::int64_t> const& ids, std::string const& title)
{
    if (auto recorded = recordColumn(ColumnRestore::Column::taskActivityTitle, ids, title); !recorded)
        return recorded;
    if (auto set = executeForEach("UPDATE time_entries SET title = ?1 WHERE id = ?2", ids, title); !set)
        return set;
    noteChanged(ChangedEntity::taskActivities);
    return {};
}

kit::Status DatabaseMutator::applyAny(std::vector<AnyEntityMutation> const& mutations)
{
    for (auto const& mutation : mutations) {
        if (auto applied = mutation.enforcePermissionsAndApply(*this); !applied)
            return applied;
    }
    return {};
}

kit::Status DatabaseMutator::deleteTaskActivities(std::vector<std::int64_t> const& ids, kit::Date date)
{
    if (!std::isfinite(date.timeIntervalSince1970()))
        return fail(kit::Error("A deletion needs a valid date."));
    if (auto recorded = recordColumn(ColumnRestore::Column::taskActivityDeletedDate, ids, date.timeIntervalSince1970()); !recorded)
        return recorded;
    auto deleted = executeForEach("UPDATE time_entries SET deleted_date = ?1 WHERE id = ?2 AND deleted_date IS NULL", ids, date);
    if (!deleted)
        return deleted;
    noteChanged(ChangedEntity::taskActivities);
    return {};
}

kit::Status DatabaseMutator::setProjectOfAppActivities(std::vector<std::int64_t> const& ids, std::optional<std::int64_t> projectID)
{
    if (projectID) {
        if (auto project = requireProject(*projectID); !project)
            return project.error();
    }
    // One statement for all of them: a reapply may move hundreds of thousands at once. The ids
    // travel as one bound JSON array.
    auto recorded = recordColumn(ColumnRestore::Column::appActivityProject, ids, projectValue(projectID));
    if (!recorded)
        return recorded;
    auto set = m_connection.execute(
        "UPDATE app_activities SET project_id = ?1 WHERE id IN (SELECT value FROM json_each(?2))", { projectID, EntityRows::encodeIDList(ids) });
    if (!set)
        return fail(set.error());
    noteChanged(ChangedEntity::appActivities);
    return {};
}

kit::Status DatabaseMutator::setProjectsOfAppActivities(std::map<std::int64_t, std::vector<std::int64_t>> const& activitiesByProject)
{
    std::vector<std::pair<std::int64_t, std::int64_t>> rows;
    for (auto const& [projectID, ids] : activitiesByProject) {
        if (auto project = requireProject(projectID); !project)
            return project.error();
        auto recorded = recordColumn(ColumnRestore::Column::appActivityProject, ids, projectValue(projectID));
        if (!recorded)
            return recorded;
        for (auto id : ids)
            rows.emplace_back(id, projectID);
    }
    // In id order, so that each page of the table is changed once, and in batches of rows: the
    // project's foreign key gives every statement a statement journal, into which it first copies
    // each page it changes. A statement per row copied each page once per changed row on it; a
    // statement per project once per project; a batch copies it about once, and stays small.
    // A batch walks its span of ids in the table and takes each changed row's project from
    // memory (bound_lookup), which costs SQLite less than looking each row up by id from a
    // bound list; a span holds a few ids per changed row at most, so that sparse changes do
    // not walk long stretches of rows that stay as they are.
    std::sort(rows.begin(), rows.end());
    constexpr std::size_t kRowsPerStatement = 512;
    constexpr std::int64_t kIdsPerChangedRow = 8;
    for (std::size_t first = 0; first < rows.size();) {
        auto last = first;
        while (last + 1 < rows.size() && last + 1 - first < kRowsPerStatement
            && rows[last + 1].first - rows[first].first < kIdsPerChangedRow * static_cast<std::int64_t>(last + 2 - first))
            ++last;
        auto begin = rows.begin() + static_cast<std::ptrdiff_t>(first);
        auto end = rows.begin() + static_cast<std::ptrdiff_t>(last + 1);
        SQLiteConnection::IntegerLookup projectOf = [&](std::int64_t id) -> std::optional<std::int64_t> {
            auto found = std::lower_bound(begin, end, id, [](auto const& row, std::int64_t key) { return row.first < key; });
            if (found == end || found->first != id)
                return std::nullopt;
            return found->second;
        };
        auto set = m_connection.executeWithLookup("UPDATE app_activities SET project_id = bound_lookup(id)"
                                                  " WHERE id BETWEEN ?1 AND ?2 AND bound_lookup(id) IS NOT NULL",
            { rows[first].first, rows[last].first }, projectOf);
        if (!set)
            return fail(set.error());
        first = last + 1;
    }
    if (!rows.empty())
        noteChanged(ChangedEntity::appActivities);
    return {};
}

kit::Status DatabaseMutator::deleteAppActivities(std::vector<std::int64_t> const& ids)
{
    for (auto id : ids) {
        if (auto deleted = m_connection.execute("DELETE FROM app_activities WHERE id = ?1", { id }); !deleted)
            return fail(deleted.error());
    }
    noteChanged(ChangedEntity::appActivities);
    return {};
}

kit::Result<std::int64_t> DatabaseMutator::insertTeam(std::string const& title)
{
    if (auto inserted = m_connection.execute("INSERT INTO teams (title) VALUES (?1)", { title }); !inserted)
        return fail(inserted.error());
    noteChanged(ChangedEntity::teamMemberships);
    return m_connection.lastInsertRowID();
}

kit::Result<std::int64_t> DatabaseMutator::insertTeamMembership(std::int64_t teamID, std::string const& role)
{
    auto inserted = m_connection.execute("INSERT INTO team_memberships (team_id, role) VALUES (?1, ?2)", { teamID, role });
    if (!inserted)
        return fail(inserted.error());
    noteChanged(ChangedEntity::teamMemberships);
    return m_connection.lastInsertRowID();
}

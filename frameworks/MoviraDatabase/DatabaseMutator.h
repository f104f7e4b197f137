#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/DatabaseUndo.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/Filter.h"
#include "frameworks/MoviraDatabase/Predicate.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraDatabase/TeamMembership.h"
#include "kit/foundation/Result.h"

class AnyEntityMutation;
class SQLiteConnection;
class SQLValue;

// A new project: appended after its future siblings, and at the top of its list's rule order.
struct NewProject {
    std::string title {};
    std::optional<std::int64_t> parentID {};
    std::optional<std::string> color {};
    double productivityScore = 0;
    bool isSample = false;
    // The team list it belongs to; none for a private project. A subproject is in its parent's.
    std::optional<std::int64_t> membershipID {};
    std::optional<Predicate> predicate {};
    PropertyBag propertyBag {};
};

// A new filter: appended after the others.
struct NewFilter {
    std::string title {};
    std::optional<Predicate> predicate {};
    bool isSample = false;
    PropertyBag propertyBag {};
};

// Kinds of entity a mutation changed, for the notifications posted after it commits.
enum class ChangedEntity : unsigned {
    appActivities = 1 << 0,
    taskActivities = 1 << 1,
    projects = 1 << 2,
    filters = 1 << 3,
    applications = 1 << 4,
    devices = 1 << 5,
    teamMemberships = 1 << 6,
    integrations = 1 << 7,
};

// The only way to change the database: handed to a mutation body, valid for that call only,
// and every step it takes belongs to the mutation's one transaction. Reads through the mutator
// see the mutation's own changes. The first step that fails marks the mutation as failed, so
// that it is rolled back even when the body goes on and reports success.
class DatabaseMutator final : public DatabaseReader {
public:
    DatabaseMutator(DatabaseMutator const&) = delete;
    DatabaseMutator& operator=(DatabaseMutator const&) = delete;

    // The application with this bundle identifier and executable, inserted when there is none;
    // a stored application takes the given title when it has a different one. The id of the
    // argument is not read.
    kit::Result<Application> findOrInsertApplication(Application const& application);
    // The device with this identifier, inserted when there is none; a stored device takes the
    // given name.
    kit::Result<Device> findOrInsertDevice(std::string const& identifier, std::string const& name);
    // Inserts the activity (its id is not read) and gives it back with its new id.
    kit::Result<AppActivity> insertAppActivity(AppActivity const& activity);
    // Inserts the time entry (its id is not read) and gives it back with its new id.
    kit::Result<TaskActivity> insertTaskActivity(TaskActivity const& entry);
    kit::Result<Project> insertProject(NewProject const& project);
    kit::Status renameProject(std::int64_t id, std::string const& title);
    // Moves the project under `parentID` (none: the top level), after its new siblings. A move
    // into the project's own subtree, to an unknown parent or of a project that is gone fails.
    kit::Status moveProject(std::int64_t id, std::optional<std::int64_t> parentID);
    enum class Recursion : bool { childrenOnly, allLevels };
    // Orders the subprojects of `parentID` (none: the top level) by title as lists sort text.
    kit::Status sortChildrenAlphabetically(std::optional<std::int64_t> parentID, Recursion recursion);
    // A copy of the project in `membershipID`'s list (none: private), placed after the original
    // when it stays in the same list; with IncludeChildren::Yes its subprojects are copied too.
    enum class IncludeChildren : bool { No, Yes };
    kit::Result<Project> duplicateProject(std::int64_t id, std::optional<std::int64_t> membershipID, IncludeChildren includeChildren);
    kit::Status setProjectArchived(std::int64_t id, bool isArchived);
    // Sets the project's colour, "#RRGGBB", or the default colour (none); any other text fails.
    kit::Status setProjectColor(std::int64_t id, std::optional<std::string> const& color);
    // Sets how productive time on the project counts, from -1 to 1; any other value fails.
    kit::Status setProjectProductivityScore(std::int64_t id, double score);
    // Deletes the project with all its subprojects, deepest first; their activities and time
    // entries become unassigned, never deleted.
    kit::Status deleteProject(std::int64_t id);
    // Sets or removes (none) the project's rule.
    kit::Status setProjectPredicate(std::int64_t id, std::optional<Predicate> const& predicate);
    // Moves the projects, in the given order, to `position` of the rule list of `membershipID`
    // (none: the private list); the first given project takes the highest of their places.
    kit::Status moveProjectsToRuleListPosition(std::vector<std::int64_t> const& projectIDs, std::int64_t position,
        std::optional<std::int64_t> membershipID);
    // Moves the projects with rules to the end of their list's rule order (the lowest places),
    // keeping their order among themselves.
    kit::Status moveProjectsWithRulesToEndOfRuleList(std::optional<std::int64_t> membershipID);

    kit::Result<Filter> insertFilter(NewFilter const& filter);
    kit::Status renameFilter(std::int64_t id, std::string const& title);
    kit::Status setFilterPredicate(std::int64_t id, std::optional<Predicate> const& predicate);
    // Moves the filter to place `index` of the list (beyond the end: last).
    kit::Status moveFilter(std::int64_t id, std::size_t index);
    kit::Status deleteFilter(std::int64_t id);

    kit::Status setProjectOfTaskActivities(std::vector<std::int64_t> const& ids, std::optional<std::int64_t> projectID);
    kit::Status setTitleOfTaskActivities(std::vector<std::int64_t> const& ids, std::string const& title);
    // Applies each mutation after checking the user's team permissions; the first refusal or
    // failure ends the list and fails the mutation.
    kit::Status applyAny(std::vector<AnyEntityMutation> const& mutations);
    // Marks the entries deleted at `date`; they stay in the table.
    kit::Status deleteTaskActivities(std::vector<std::int64_t> const& ids, kit::Date date);
    kit::Status setProjectOfAppActivities(std::vector<std::int64_t> const& ids, std::optional<std::int64_t> projectID);
    // A reapply's changes: the activities each project gets (see RuleSet::reapply).
    kit::Status setProjectsOfAppActivities(std::map<std::int64_t, std::vector<std::int64_t>> const& activitiesByProject);
    kit::Status deleteAppActivities(std::vector<std::int64_t> const& ids);

    kit::Result<std::int64_t> insertTeam(std::string const& title);
    kit::Result<std::int64_t> insertTeamMembership(std::int64_t teamID, std::string const& role);

    // Moves a stored activity's end (and its full-screen flag) as the tracker extends it. An
    // activity that is gone (the user deleted it meanwhile) stays gone: nothing changes.
    kit::Status extendAppActivity(std::int64_t id, kit::Date end, bool isFullscreen);
    // Writes every field of a stored time entry but its deletion date.
    kit::Status updateTaskActivity(TaskActivity const& entry);

    // Copies the private projects, each with its subprojects, into the membership's team list
    // and moves their activities and time entries (deleted ones too) to the copies; a project
    // whose parent is copied as well comes along with it. With MergeWithExisting::Yes a team
    // project of the same title (ignoring case and accents) under the same parent takes the
    // place of a copy. The membership must permit editing the team's projects and tracking
    // time. Gives each original's copy.
    enum class MergeWithExisting : bool { No, Yes };
    kit::Result<std::map<std::int64_t, std::int64_t>> copyPrivateProjects(std::vector<std::int64_t> const& projectIDs,
        TeamMembership const& membership, MergeWithExisting merge);
    // Puts the projects, all of `membershipID`'s list, at the top of its rule order, among
    // themselves in the order of the given positions (the highest tried first), as projects
    // copied from another list keep the rule order they had there.
    kit::Status moveProjectsToTopOfRuleList(std::vector<std::pair<std::int64_t, std::int64_t>> projectsWithPositions,
        std::optional<std::int64_t> membershipID);

    kit::Status read(std::function<kit::Status(SQLiteConnection&)> const& body) const override;
    // The state this mutation started from, for reading on connections of their own, from
    // several threads at once: under the write lock no other program commits, so a new read
    // transaction sees exactly that state. None once the mutation has changed a row (another
    // connection cannot see those changes), or when the mutator was made without such a reader.
    DatabaseReader const* startingState() const;

    // The first step of this mutation that failed, if any.
    std::optional<kit::Error> const& firstFailure() const { return m_firstFailure; }
    // Marks the mutation as failed, so that it is rolled back like a failed step.
    kit::Error fail(kit::Error error);

    // The database file the mutation changes, for companions that keep a file beside it.
    std::filesystem::path const& databasePath() const;

    // Keeps this mutation off the undo stack (sample data, imports).
    void disableUndo() { m_recordsUndo = false; }
    // Notes the inverse of a step just taken; ignored when the mutation is not undoable.
    void recordUndo(std::shared_ptr<DatabaseUndoStep const> step);
    // The inverses noted so far, the latest last.
    std::vector<std::shared_ptr<DatabaseUndoStep const>> const& undoSteps() const { return m_undoSteps; }

    // What the mutation changed so far.
    unsigned changedEntities() const { return m_changed; }
    void noteChanged(ChangedEntity entity) { m_changed |= static_cast<unsigned>(entity); }

private:
    friend class PotentiallyMutableDatabase;
    // Tests reach the connection to inject faults through SQL of their own.
    friend struct DatabaseMutatorTestAccess;
    // `committed` reads the last committed state on connections other than `connection`; it
    // must outlive the mutator.
    DatabaseMutator(SQLiteConnection& connection, bool recordsUndo, DatabaseReader const* committed = nullptr);
    SQLiteConnection& connection() { return m_connection; }

    template<typename T>
    kit::Result<T> checked(kit::Result<T> result)
    {
        if (!result)
            fail(result.error());
        return result;
    }

    // Writes what the mutation learnt of activity lengths, before it commits.
    kit::Status finish();
    kit::Status noteActivityLength(double length);
    kit::Result<Project> requireProject(std::int64_t id);
    // Notes, before a step gives the rows' column `given`, how to set it back.
    kit::Status recordColumn(ColumnRestore::Column column, std::vector<std::int64_t> const& ids, ColumnRestore::Value given);
    kit::Status recordProjectSubtree(std::vector<std::int64_t> const& subtreeParentsFirst);
    // The same as recordColumn, for rows that each get a value of their own.
    kit::Status recordColumnValues(ColumnRestore::Column column, std::vector<std::pair<std::int64_t, ColumnRestore::Value>> const& given);
    kit::Status executeForEach(std::string_view sql, std::vector<std::int64_t> const& ids, SQLValue const& value);
    kit::Result<Project> copyProject(Project const& original, std::optional<std::int64_t> parentID,
        std::optional<std::int64_t> membershipID, IncludeChildren includeChildren, bool placeAfterOriginal);

    SQLiteConnection& m_connection;
    DatabaseReader const* m_committed = nullptr;
    // The writer's count of changed rows when the mutation began.
    std::optional<std::int64_t> m_changesAtStart;
    std::optional<kit::Error> m_firstFailure;
    double m_longestActivity = 0;
    unsigned m_changed = 0;
    bool m_recordsUndo;
    std::vector<std::shared_ptr<DatabaseUndoStep const>> m_undoSteps;
};

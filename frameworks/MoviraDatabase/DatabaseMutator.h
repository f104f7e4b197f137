#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/Device.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/Result.h"

class SQLiteConnection;

// A new project: appended after its future siblings.
struct NewProject {
    std::string title {};
    std::optional<std::int64_t> parentID {};
    std::optional<std::string> color {};
    double productivityScore = 0;
    bool isSample = false;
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

    // Moves a stored activity's end (and its full-screen flag) as the tracker extends it. An
    // activity that is gone (the user deleted it meanwhile) stays gone: nothing changes.
    kit::Status extendAppActivity(std::int64_t id, kit::Date end, bool isFullscreen);
    // Writes every field of a stored time entry but its deletion date.
    kit::Status updateTaskActivity(TaskActivity const& entry);

    kit::Status read(std::function<kit::Status(SQLiteConnection&)> const& body) const override;

    // The first step of this mutation that failed, if any.
    std::optional<kit::Error> const& firstFailure() const { return m_firstFailure; }
    // Marks the mutation as failed, so that it is rolled back like a failed step.
    kit::Error fail(kit::Error error);

    // The database file the mutation changes, for companions that keep a file beside it.
    std::filesystem::path const& databasePath() const;

private:
    friend class PotentiallyMutableDatabase;
    // Tests reach the connection to inject faults through SQL of their own.
    friend struct DatabaseMutatorTestAccess;
    explicit DatabaseMutator(SQLiteConnection& connection) : m_connection(connection) { }
    SQLiteConnection& connection() { return m_connection; }

    template<typename T>
    kit::Result<T> checked(kit::Result<T> result)
    {
        if (!result)
            fail(result.error());
        return result;
    }

    SQLiteConnection& m_connection;
    std::optional<kit::Error> m_firstFailure;
};

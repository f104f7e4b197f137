#pragma once

#include <cstdint>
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

    kit::Status read(std::function<kit::Status(SQLiteConnection&)> const& body) const override;

    // The first step of this mutation that failed, if any.
    std::optional<kit::Error> const& firstFailure() const { return m_firstFailure; }

    // For mutations of this framework that need a statement of their own; a failure reported
    // through fail() rolls the mutation back like a failed step.
    SQLiteConnection& connection() { return m_connection; }
    kit::Error fail(kit::Error error);

private:
    friend class PotentiallyMutableDatabase;
    explicit DatabaseMutator(SQLiteConnection& connection) : m_connection(connection) { }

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

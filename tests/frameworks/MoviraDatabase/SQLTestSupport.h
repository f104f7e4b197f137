#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string_view>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "kit/foundation/Fatal.h"

// Raw SQL for tests of every layer: faults injected through triggers, files written as another
// build or the other program would. Only the database's own tests see SQLiteConnection; the
// rest of the tree reaches SQL through these helpers alone.
struct DatabaseMutatorTestAccess {
    static SQLiteConnection& connection(DatabaseMutator& mutator) { return mutator.connection(); }
    // A mutator on a connection the test has begun a write transaction on, with `committed` to
    // read the state it started from.
    static DatabaseMutator make(SQLiteConnection& connection, DatabaseReader const* committed)
    {
        return DatabaseMutator(connection, false, committed);
    }
};

namespace sqltest {

// Runs one statement inside a running mutation; a failure fails the mutation.
inline kit::Status execute(DatabaseMutator& mutator, std::string_view sql, std::initializer_list<SQLValue> bindings = {})
{
    auto status = DatabaseMutatorTestAccess::connection(mutator).execute(sql, bindings);
    if (!status)
        return mutator.fail(status.error());
    return {};
}

// A connection of its own on a database file, as another program would hold one.
class OtherConnection {
public:
    enum class Create : bool { No, Yes };

    static kit::Result<OtherConnection> open(std::filesystem::path const& path, Create create = Create::No)
    {
        auto opened = SQLiteConnection::open(path,
            create == Create::Yes ? SQLiteConnection::Mode::ReadWriteCreate : SQLiteConnection::Mode::ReadWrite);
        if (!opened)
            return opened.error();
        return OtherConnection(std::move(opened).value());
    }

    kit::Status execute(std::string_view sql, std::initializer_list<SQLValue> bindings = {})
    {
        return m_connection->execute(sql, bindings);
    }
    kit::Status executeScript(std::string_view sql) { return m_connection->executeScript(sql); }
    kit::Result<std::optional<std::int64_t>> queryInteger(std::string_view sql, std::initializer_list<SQLValue> bindings = {})
    {
        return m_connection->queryInteger(sql, bindings);
    }

private:
    explicit OtherConnection(std::unique_ptr<SQLiteConnection> connection) : m_connection(std::move(connection)) { }
    std::unique_ptr<SQLiteConnection> m_connection;
};

}

#include "frameworks/MoviraDatabase/SQLiteConnection.h"

#include <sqlite3.h>

#include <fmt/format.h>

namespace {

// Two processes (the tracker and the main program) write the same file; a writer waits this
// long for the other's transaction before it gives up with SQLITE_BUSY.
constexpr int kBusyTimeoutMilliseconds = 5000;

}

bool SQLiteRow::isNull(int column) const
{
    return sqlite3_column_type(m_statement, column) == SQLITE_NULL;
}

std::int64_t SQLiteRow::integer(int column) const
{
    return sqlite3_column_int64(m_statement, column);
}

double SQLiteRow::real(int column) const
{
    return sqlite3_column_double(m_statement, column);
}

std::string SQLiteRow::text(int column) const
{
    auto const* bytes = reinterpret_cast<char const*>(sqlite3_column_text(m_statement, column));
    int length = sqlite3_column_bytes(m_statement, column);
    if (!bytes)
        return {};
    return std::string(bytes, static_cast<std::size_t>(length));
}

std::optional<std::string> SQLiteRow::optionalText(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return text(column);
}

std::optional<std::string_view> SQLiteRow::optionalTextView(int column) const
{
    auto const* bytes = reinterpret_cast<char const*>(sqlite3_column_text(m_statement, column));
    if (!bytes)
        return std::nullopt;
    return std::string_view(bytes, static_cast<std::size_t>(sqlite3_column_bytes(m_statement, column)));
}

std::optional<std::int64_t> SQLiteRow::optionalInteger(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return integer(column);
}

std::optional<kit::Date> SQLiteRow::optionalDate(int column) const
{
    if (isNull(column))
        return std::nullopt;
    return date(column);
}

kit::Result<std::unique_ptr<SQLiteConnection>> SQLiteConnection::open(std::filesystem::path const& path, Mode mode)
{
    int flags = SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI;
    switch (mode) {
    case Mode::ReadOnly:
    case Mode::ReadOnlyImmutable: flags |= SQLITE_OPEN_READONLY; break;
    case Mode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case Mode::ReadWriteCreate: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    // A URI, so that a file name holding "?" or "#" is still taken as a name.
    std::string uri = "file:";
    for (unsigned char c : path.string()) {
        if (c == '?' || c == '#' || c == '%' || c < 0x20)
            uri += fmt::format("%{:02X}", c);
        else
            uri += static_cast<char>(c);
    }
    if (mode == Mode::ReadOnlyImmutable)
        uri += "?immutable=1";
    sqlite3* handle = nullptr;
    int rc = sqlite3_open_v2(uri.c_str(), &handle, flags, nullptr);
    if (rc != SQLITE_OK) {
        std::string message = handle ? sqlite3_errmsg(handle) : sqlite3_errstr(rc);
        int code = handle ? sqlite3_extended_errcode(handle) : rc;
        sqlite3_close(handle);
        return kit::Error(fmt::format("Could not open the database “{}”: {}", path.string(), message), code);
    }
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, kBusyTimeoutMilliseconds);
    return std::unique_ptr<SQLiteConnection>(new SQLiteConnection(handle, path));
}

SQLiteConnection::~SQLiteConnection()
{
    for (auto& [sql, statement] : m_statements)
        sqlite3_finalize(statement);
    sqlite3_close(m_handle);
}

kit::Error SQLiteConnection::lastError(std::string_view context) const
{
    int code = sqlite3_extended_errcode(m_handle);
    std::string message = sqlite3_errmsg(m_handle);
    if ((code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB)
        message += " (the database file is damaged)";
    return kit::Error(fmt::format("{}: {}", context, message), code);
}

kit::Result<sqlite3_stmt*> SQLiteConnection::prepared(std::string_view sql)
{
    if (m_lastStatement.first && *m_lastStatement.first == sql) {
        KIT_ASSERT(!sqlite3_stmt_busy(m_lastStatement.second), "a statement cannot be run again from inside its own rows");
        return m_lastStatement.second;
    }
    if (auto found = m_statements.find(sql); found != m_statements.end()) {
        KIT_ASSERT(!sqlite3_stmt_busy(found->second), "a statement cannot be run again from inside its own rows");
        m_lastStatement = { &found->first, found->second };
        return found->second;
    }
    std::string key(sql);
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(m_handle, key.data(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT,
        &statement, nullptr);
    if (rc != SQLITE_OK)
        return lastError("Could not prepare a database statement");
    KIT_ASSERT(statement, "a database statement must not be empty");
    auto [inserted, added] = m_statements.emplace(std::move(key), statement);
    m_lastStatement = { &inserted->first, statement };
    return statement;
}

kit::Status SQLiteConnection::bindAll(sqlite3_stmt* statement, std::initializer_list<SQLValue> bindings)
{
    KIT_ASSERT(static_cast<int>(bindings.size()) == sqlite3_bind_parameter_count(statement),
        "every parameter of a statement must be bound, and nothing else");
    int index = 1;
    for (auto const& binding : bindings) {
        int rc = std::visit(
            [&](auto const& value) -> int {
                using T = std::decay_t<decltype(value)>;
                if constexpr (std::is_same_v<T, std::nullptr_t>)
                    return sqlite3_bind_null(statement, index);
                else if constexpr (std::is_same_v<T, std::int64_t>)
                    return sqlite3_bind_int64(statement, index, value);
                else if constexpr (std::is_same_v<T, double>)
                    return sqlite3_bind_double(statement, index, value);
                else
                    // Every binding outlives the statement's run (see SQLValue): no copy is needed.
                    return sqlite3_bind_text64(statement, index, value.data(), value.size(), SQLITE_STATIC, SQLITE_UTF8);
            },
            binding.storage());
        if (rc != SQLITE_OK)
            return lastError("Could not bind a value");
        ++index;
    }
    return {};
}

namespace {

// Puts a cached statement back for its next use, whatever happened to it. Its bindings are
// not cleared: every run binds every parameter again before it steps.
struct StatementReset {
    sqlite3_stmt* statement;
    ~StatementReset() { sqlite3_reset(statement); }
};

}

kit::Status SQLiteConnection::query(std::string_view sql, std::initializer_list<SQLValue> bindings,
    std::function<void(SQLiteRow const&)> const& onRow)
{
    auto statement = prepared(sql);
    if (!statement)
        return statement.error();
    StatementReset reset { *statement };
    if (auto bound = bindAll(*statement, bindings); !bound)
        return bound.error();
    SQLiteRow row(*statement);
    for (;;) {
        int rc = sqlite3_step(*statement);
        if (rc == SQLITE_DONE)
            return {};
        if (rc != SQLITE_ROW)
            return lastError("A database statement failed");
        if (onRow)
            onRow(row);
    }
}

kit::Status SQLiteConnection::execute(std::string_view sql, std::initializer_list<SQLValue> bindings)
{
    return query(sql, bindings, nullptr);
}

kit::Status SQLiteConnection::executeWithLookup(std::string_view sql, std::initializer_list<SQLValue> bindings, IntegerLookup const& lookup)
{
    if (!m_definesLookup) {
        auto answer = [](sqlite3_context* context, int, sqlite3_value** arguments) {
            auto const* lookup = static_cast<SQLiteConnection*>(sqlite3_user_data(context))->m_lookup;
            if (!lookup) {
                sqlite3_result_error(context, "bound_lookup() answers only inside its own statement", -1);
                return;
            }
            std::optional<std::int64_t> value;
            if (sqlite3_value_type(arguments[0]) == SQLITE_INTEGER)
                value = (*lookup)(sqlite3_value_int64(arguments[0]));
            if (value)
                sqlite3_result_int64(context, *value);
            else
                sqlite3_result_null(context);
        };
        if (sqlite3_create_function_v2(m_handle, "bound_lookup", 1, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, answer, nullptr, nullptr, nullptr)
            != SQLITE_OK)
            return lastError("Could not define bound_lookup()");
        m_definesLookup = true;
    }
    m_lookup = &lookup;
    auto status = execute(sql, bindings);
    m_lookup = nullptr;
    return status;
}

kit::Result<std::optional<std::int64_t>> SQLiteConnection::queryInteger(std::string_view sql, std::initializer_list<SQLValue> bindings)
{
    std::optional<std::int64_t> value;
    bool first = true;
    auto status = query(sql, bindings, [&](SQLiteRow const& row) {
        if (first)
            value = row.optionalInteger(0);
        first = false;
    });
    if (!status)
        return status.error();
    return value;
}

kit::Result<std::optional<std::string>> SQLiteConnection::queryText(std::string_view sql, std::initializer_list<SQLValue> bindings)
{
    std::optional<std::string> value;
    bool first = true;
    auto status = query(sql, bindings, [&](SQLiteRow const& row) {
        if (first)
            value = row.optionalText(0);
        first = false;
    });
    if (!status)
        return status.error();
    return value;
}

kit::Status SQLiteConnection::executeScript(std::string_view sql)
{
    std::string text(sql);
    char* message = nullptr;
    int rc = sqlite3_exec(m_handle, text.c_str(), nullptr, nullptr, &message);
    if (rc == SQLITE_OK)
        return {};
    std::string reason = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return kit::Error(fmt::format("A database script failed: {}", reason), sqlite3_extended_errcode(m_handle));
}

void SQLiteConnection::setLogCommitHook(std::function<void(int frames)> hook)
{
    m_logCommitHook = std::move(hook);
    // The automatic checkpoint is itself such a hook: registering ours, or none, replaces it.
    if (!m_logCommitHook) {
        sqlite3_wal_hook(m_handle, nullptr, nullptr);
        return;
    }
    sqlite3_wal_hook(
        m_handle,
        [](void* context, sqlite3*, char const*, int frames) -> int {
            static_cast<SQLiteConnection*>(context)->m_logCommitHook(frames);
            return SQLITE_OK;
        },
        this);
}

kit::Result<SQLiteConnection::LogCheckpoint> SQLiteConnection::checkpointLog()
{
    LogCheckpoint result;
    for (bool first : { true, false }) {
        int rc = sqlite3_wal_checkpoint_v2(m_handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &result.logFrames, &result.checkpointedFrames);
        if (rc != SQLITE_OK)
            return lastError("Could not copy the write-ahead log into the database");
        // A connection that has read nothing yet has not opened the log, and copies nothing:
        // reading the schema's version opens it.
        if (result.logFrames >= 0 || !first)
            break;
        if (auto opened = queryInteger("PRAGMA schema_version"); !opened)
            return opened.error();
    }
    return result;
}

std::int64_t SQLiteConnection::lastInsertRowID() const
{
    return sqlite3_last_insert_rowid(m_handle);
}

std::int64_t SQLiteConnection::totalChanges() const
{
    return sqlite3_total_changes64(m_handle);
}

bool SQLiteConnection::isInTransaction() const
{
    return sqlite3_get_autocommit(m_handle) == 0;
}

namespace {

// Closes a connection of the backup's own when it goes out of scope.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

}

kit::Status SQLiteConnection::copyDatabase(std::filesystem::path const& destination)
{
    Handle to;
    if (sqlite3_open_v2(destination.c_str(), &to.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        std::string message = to.db ? sqlite3_errmsg(to.db) : "out of memory";
        return kit::Error(fmt::format("Cannot create the backup file: {}", message), to.db ? sqlite3_extended_errcode(to.db) : SQLITE_NOMEM);
    }
    sqlite3_extended_result_codes(to.db, 1);
    sqlite3_busy_timeout(to.db, kBusyTimeoutMilliseconds);
    auto destinationError = [&](std::string_view context) {
        return kit::Error(fmt::format("{}: {}", context, sqlite3_errmsg(to.db)), sqlite3_extended_errcode(to.db));
    };

    // One step over all pages: the copy is taken inside one read transaction of the source, so
    // it is one committed state, and writers in WAL mode are not held up meanwhile.
    sqlite3_backup* backup = sqlite3_backup_init(to.db, "main", m_handle, "main");
    if (!backup)
        return destinationError("Cannot start the backup");
    int stepped = sqlite3_backup_step(backup, -1);
    int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE)
        return kit::Error(fmt::format("The backup stopped: {}", sqlite3_errstr(stepped)), stepped);
    if (finished != SQLITE_OK)
        return destinationError("The backup could not be finished");

    // A self-contained file: no write-ahead log beside it.
    if (sqlite3_exec(to.db, "PRAGMA journal_mode = DELETE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return destinationError("Cannot switch the backup's journal");
    return {};
}

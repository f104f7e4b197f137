#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"

struct sqlite3;
struct sqlite3_stmt;

// One value bound to a statement parameter. Every value that reaches SQL goes through here, so
// no text from a window title, a user or a file is ever spliced into a statement. Bindings live
// only for the call that runs the statement, so a text that is not a temporary is bound where it
// lies, without a copy; a temporary string is kept by the value itself.
class SQLValue {
public:
    using Storage = std::variant<std::nullptr_t, std::int64_t, double, std::string_view, std::string>;

    SQLValue() : m_storage(nullptr) { }
    SQLValue(std::nullptr_t) : m_storage(nullptr) { }
    SQLValue(std::nullopt_t) : m_storage(nullptr) { }
    SQLValue(int value) : m_storage(static_cast<std::int64_t>(value)) { }
    SQLValue(long value) : m_storage(static_cast<std::int64_t>(value)) { }
    SQLValue(long long value) : m_storage(static_cast<std::int64_t>(value)) { }
    SQLValue(bool value) : m_storage(static_cast<std::int64_t>(value ? 1 : 0)) { }
    SQLValue(double value) : m_storage(value) { }
    SQLValue(kit::Date date) : m_storage(date.timeIntervalSince1970()) { }
    SQLValue(std::string&& value) : m_storage(std::move(value)) { }
    SQLValue(std::string const& value) : m_storage(std::string_view(value)) { }
    SQLValue(std::string_view value) : m_storage(value) { }
    SQLValue(char const* value) : m_storage(std::string_view(value)) { }
    template<typename T>
    SQLValue(std::optional<T> const& value) : m_storage(nullptr)
    {
        if (value)
            m_storage = SQLValue(*value).m_storage;
    }
    template<typename T>
    SQLValue(std::optional<T>&& value) : m_storage(nullptr)
    {
        if (value)
            m_storage = SQLValue(std::move(*value)).m_storage;
    }

    Storage const& storage() const { return m_storage; }

private:
    Storage m_storage;
};

// The current row of a query, read by column index.
class SQLiteRow {
public:
    explicit SQLiteRow(sqlite3_stmt* statement) : m_statement(statement) { }

    bool isNull(int column) const;
    std::int64_t integer(int column) const;
    double real(int column) const;
    bool boolean(int column) const { return integer(column) != 0; }
    kit::Date date(int column) const { return kit::Date(real(column)); }
    // Text columns keep their bytes exactly, embedded NULs included.
    std::string text(int column) const;
    std::optional<std::string> optionalText(int column) const;
    // The text where SQLite keeps it: valid until the row moves on.
    std::optional<std::string_view> optionalTextView(int column) const;
    std::optional<std::int64_t> optionalInteger(int column) const;
    std::optional<kit::Date> optionalDate(int column) const;

private:
    sqlite3_stmt* m_statement;
};

// One SQLite connection with a cache of prepared statements. A connection is used by one
// thread at a time; the database hands connections out under its own locks. Errors come back
// as kit::Error with SQLite's message and its extended result code.
class SQLiteConnection {
public:
    enum class Mode {
        ReadOnly,
        // Read-only, for a file that no one writes: takes no locks and creates no journal files.
        ReadOnlyImmutable,
        ReadWrite,
        ReadWriteCreate,
    };

    static kit::Result<std::unique_ptr<SQLiteConnection>> open(std::filesystem::path const& path, Mode mode);
    ~SQLiteConnection();
    SQLiteConnection(SQLiteConnection const&) = delete;
    SQLiteConnection& operator=(SQLiteConnection const&) = delete;

    // Runs one statement to its end.
    kit::Status execute(std::string_view sql, std::initializer_list<SQLValue> bindings = {});
    // What the SQL function bound_lookup(key) gives for an integer key while executeWithLookup
    // runs: an integer, or none for NULL.
    using IntegerLookup = std::function<std::optional<std::int64_t>(std::int64_t key)>;
    // Runs one statement to its end with bound_lookup(key) answering through `lookup`: a
    // statement reads many values from memory without their passing through SQL text. Outside
    // such a run, bound_lookup fails its statement; the schema cannot call it.
    kit::Status executeWithLookup(std::string_view sql, std::initializer_list<SQLValue> bindings, IntegerLookup const& lookup);
    // Runs one statement and calls onRow for each row it gives.
    kit::Status query(std::string_view sql, std::initializer_list<SQLValue> bindings,
        std::function<void(SQLiteRow const&)> const& onRow);
    // The first column of the first row, or none when the query gives no row.
    kit::Result<std::optional<std::int64_t>> queryInteger(std::string_view sql, std::initializer_list<SQLValue> bindings = {});
    kit::Result<std::optional<std::string>> queryText(std::string_view sql, std::initializer_list<SQLValue> bindings = {});
    // Several statements without bindings: for the schema's own fixed text only.
    kit::Status executeScript(std::string_view sql);
    // Copies the whole database, as one committed state, into a new file at `destination` in
    // rollback-journal mode, through SQLite's online backup: writers are not held up meanwhile.
    kit::Status copyDatabase(std::filesystem::path const& destination);

    // Called after each commit of this connection with the number of frames the write-ahead log
    // then holds (those of other connections included). Setting it turns SQLite's automatic
    // checkpoint off: the owner checkpoints instead. An empty function leaves both off.
    void setLogCommitHook(std::function<void(int frames)> hook);

    // What a checkpoint found: the frames in the log, and how many of them are now in the file.
    struct LogCheckpoint {
        int logFrames = 0;
        int checkpointedFrames = 0;
    };
    // Copies as much of the write-ahead log into the file as no reader still needs, without
    // waiting for anyone (a passive checkpoint). SQLITE_BUSY when another connection checkpoints.
    kit::Result<LogCheckpoint> checkpointLog();

    std::int64_t lastInsertRowID() const;
    // Rows inserted, updated or deleted on this connection since it opened, triggers' included.
    std::int64_t totalChanges() const;
    bool isInTransaction() const;
    std::filesystem::path const& path() const { return m_path; }

    // An error made from the connection's current error state.
    kit::Error lastError(std::string_view context) const;

private:
    SQLiteConnection(sqlite3* handle, std::filesystem::path path) : m_handle(handle), m_path(std::move(path)) { }
    kit::Result<sqlite3_stmt*> prepared(std::string_view sql);
    kit::Status bindAll(sqlite3_stmt* statement, std::initializer_list<SQLValue> bindings);

    sqlite3* m_handle;
    std::filesystem::path m_path;
    // Looked up by the statement's text without making a string of it on every call.
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const { return std::hash<std::string_view> {}(text); }
    };
    std::unordered_map<std::string, sqlite3_stmt*, TextHash, std::equal_to<>> m_statements;
    // The statement used last: a writer runs the same one row after row, and comparing its text
    // costs less than hashing it.
    std::pair<std::string const*, sqlite3_stmt*> m_lastStatement { nullptr, nullptr };
    std::function<void(int frames)> m_logCommitHook;
    IntegerLookup const* m_lookup = nullptr;
    bool m_definesLookup = false;
};

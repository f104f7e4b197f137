#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "kit/foundation/Result.h"

class SQLiteConnection;

// The numbered migrations that create and upgrade the activity database. The file's
// user_version is the number of the last migration applied; application_id marks the file as
// ours. A shipped migration is never edited: a change of schema is a new migration at the end
// (docs/database.md describes every version).
class DatabaseSchema {
public:
    // "MVRA": tells our database from any other SQLite file.
    static constexpr std::int32_t kApplicationID = 0x4D565241;

    // Work that may only be done once the migrations' transaction has committed (renaming a file
    // whose contents a migration took in); dropped, not run, when the transaction rolls back.
    using AfterCommit = std::vector<std::function<void()>>;

    struct Migration {
        int version;
        std::string_view sql;
        // Runs after the SQL, in the same transaction.
        kit::Status (*step)(SQLiteConnection& connection, AfterCommit& afterCommit) = nullptr;
    };

    static std::vector<Migration> const& migrations();
    static int currentVersion();

    // Applies, inside the caller's write transaction, every migration above the file's version
    // and records the new version. A file newer than this program is refused.
    static kit::Status migrate(SQLiteConnection& connection, AfterCommit& afterCommit);
};

#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/Result.h"

class PotentiallyMutableDatabase;

// The database file of a backup, opened to read its rows for an import. The file is copied into
// a private temporary folder first, and the copy is what gets checked and, when its schema is
// older, upgraded by the usual migrations: the backup itself is never written. The copy is
// removed when this goes. The entities' typed reads work on it as on any database.
class BackupDatabase final : public DatabaseReader {
    struct Private { };

public:
    // Refuses, with the codes of PotentiallyMutableDatabase::OpenFailure and a message that
    // names `file`, what opening would refuse (not a database, another program's, written by a
    // newer version, damaged, unreadable) and also an SQLite file that is not ours, even an
    // empty one. The copy is made in a new folder inside `temporaryParent`.
    static kit::Result<std::unique_ptr<BackupDatabase>> openCopy(std::filesystem::path const& file,
        std::filesystem::path const& temporaryParent);

    BackupDatabase(Private, std::filesystem::path folder, int originalSchemaVersion);
    ~BackupDatabase() override;
    BackupDatabase(BackupDatabase const&) = delete;
    BackupDatabase& operator=(BackupDatabase const&) = delete;

    // The schema version the backup was written with, before the copy was upgraded.
    int originalSchemaVersion() const { return m_originalSchemaVersion; }

    kit::Status read(std::function<kit::Status(SQLiteConnection&)> const& body) const override;

    // Every app activity, by id, read a batch at a time; the first failure of `body` ends it.
    kit::Status forEachAppActivity(std::function<kit::Status(AppActivity const&)> const& body) const;

    // The ids of the app activities and of the time entries that were made as sample data.
    kit::Result<std::set<std::int64_t>> sampleAppActivityIDs() const;
    kit::Result<std::set<std::int64_t>> sampleTaskActivityIDs() const;

private:
    kit::Result<std::set<std::int64_t>> sampleIDs(std::string_view sql) const;

    std::filesystem::path m_folder;
    int m_originalSchemaVersion;
    std::shared_ptr<PotentiallyMutableDatabase> m_database;
};

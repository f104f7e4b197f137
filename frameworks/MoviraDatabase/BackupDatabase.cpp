#include "frameworks/MoviraDatabase/BackupDatabase.h"

#include <cstdlib>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/DatabaseSchema.h"
#include "frameworks/MoviraDatabase/EntityRows.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"

namespace fs = std::filesystem;

namespace {

using Failure = PotentiallyMutableDatabase::OpenFailure;

constexpr std::int64_t kActivityBatchSize = 1000;

kit::Error refusal(Failure failure, std::string message)
{
    return kit::Error(std::move(message), static_cast<int>(failure));
}

// The message of a refused copy, in terms of the backup's own file rather than the copy's.
kit::Error refusalOfBackup(fs::path const& file, kit::Error const& error)
{
    auto failure = PotentiallyMutableDatabase::openFailure(error).value_or(Failure::Unreadable);
    switch (failure) {
    case Failure::NotADatabase:
        return refusal(failure, fmt::format("“{}” is not a Movira database.", file.string()));
    case Failure::ForeignDatabase:
        return refusal(failure, fmt::format("“{}” is a database of another program, not a Movira database.", file.string()));
    case Failure::NewerSchema:
        return refusal(failure, fmt::format("“{}” was written by a newer version of Movira. Update Movira to import it.", file.string()));
    case Failure::Damaged:
        return refusal(failure, fmt::format("The database “{}” is damaged.", file.string()));
    case Failure::Unreadable:
        break;
    }
    return refusal(Failure::Unreadable, fmt::format("Could not read the database “{}”: {}", file.string(), error.message));
}

kit::Result<fs::path> makeTemporaryFolder(fs::path const& parent)
{
    std::string pattern = (parent / ".backup-import-XXXXXX").string();
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    // mkdtemp makes the folder readable by its owner alone.
    if (!::mkdtemp(buffer.data()))
        return kit::Error(fmt::format("Could not make a temporary folder in “{}”.", parent.string()), errno);
    return fs::path(buffer.data());
}

// The copy must carry our mark before the migrations run, or an empty SQLite file would pass as
// a fresh database and import nothing without a word.
kit::Result<int> checkedVersion(fs::path const& copy, fs::path const& file)
{
    auto connection = SQLiteConnection::open(copy, SQLiteConnection::Mode::ReadOnlyImmutable);
    if (!connection)
        return refusalOfBackup(file, kit::Error(connection.error().message, static_cast<int>(Failure::Unreadable)));
    auto applicationID = (*connection)->queryInteger("PRAGMA application_id");
    auto version = (*connection)->queryInteger("PRAGMA user_version");
    if (!applicationID || !version)
        return refusalOfBackup(file, kit::Error("", static_cast<int>(Failure::NotADatabase)));
    if (applicationID->value_or(0) != DatabaseSchema::kApplicationID)
        return refusalOfBackup(file, kit::Error("", static_cast<int>(Failure::ForeignDatabase)));
    return static_cast<int>(version->value_or(0));
}

}

kit::Result<std::unique_ptr<BackupDatabase>> BackupDatabase::openCopy(fs::path const& file, fs::path const& temporaryParent)
{
    std::error_code error;
    auto size = fs::file_size(file, error);
    if (error)
        return refusal(Failure::Unreadable, fmt::format("Could not read the database “{}”: {}", file.string(), error.message()));
    if (size == 0)
        return refusal(Failure::NotADatabase, fmt::format("“{}” is not a Movira database: it is empty.", file.string()));
    auto folder = makeTemporaryFolder(temporaryParent);
    if (!folder)
        return folder.error();
    // From here on the folder goes with the result, or with this scope on failure.
    auto backup = std::make_unique<BackupDatabase>(Private {}, *folder, 0);
    auto copy = *folder / PotentiallyMutableDatabase::kFileName;
    if (!fs::copy_file(file, copy, error))
        return refusal(Failure::Unreadable, fmt::format("Could not copy the database “{}”: {}", file.string(), error.message()));

    auto version = checkedVersion(copy, file);
    if (!version)
        return version.error();
    backup->m_originalSchemaVersion = *version;
    auto opened = PotentiallyMutableDatabase::open(copy);
    if (!opened)
        return refusalOfBackup(file, opened.error());
    backup->m_database = std::move(opened).value();
    return backup;
}

BackupDatabase::BackupDatabase(Private, fs::path folder, int originalSchemaVersion)
    : m_folder(std::move(folder))
    , m_originalSchemaVersion(originalSchemaVersion)
{
}

BackupDatabase::~BackupDatabase()
{
    // Closed first, so that its journal files are gone before the folder is removed.
    m_database.reset();
    std::error_code error;
    fs::remove_all(m_folder, error);
}

kit::Status BackupDatabase::read(std::function<kit::Status(SQLiteConnection&)> const& body) const
{
    return m_database->read(body);
}

kit::Status BackupDatabase::forEachAppActivity(std::function<kit::Status(AppActivity const&)> const& body) const
{
    std::int64_t after = 0;
    for (;;) {
        std::vector<AppActivity> batch;
        auto status = read([&](SQLiteConnection& connection) {
            return connection.query("SELECT " MOVIRA_APP_ACTIVITY_COLUMNS " FROM app_activities WHERE id > ?1 ORDER BY id LIMIT ?2",
                { after, kActivityBatchSize }, [&](SQLiteRow const& row) { batch.push_back(EntityRows::appActivity(row)); });
        });
        if (!status)
            return status;
        if (batch.empty())
            return {};
        for (auto const& activity : batch) {
            if (auto done = body(activity); !done)
                return done;
        }
        after = batch.back().id;
    }
}

kit::Result<std::set<std::int64_t>> BackupDatabase::sampleIDs(std::string_view sql) const
{
    std::set<std::int64_t> ids;
    auto status = read([&](SQLiteConnection& connection) {
        return connection.query(sql, {}, [&](SQLiteRow const& row) { ids.insert(row.integer(0)); });
    });
    if (!status)
        return status.error();
    return ids;
}

kit::Result<std::set<std::int64_t>> BackupDatabase::sampleAppActivityIDs() const
{
    return sampleIDs("SELECT id FROM app_activities WHERE is_sample");
}

kit::Result<std::set<std::int64_t>> BackupDatabase::sampleTaskActivityIDs() const
{
    return sampleIDs("SELECT id FROM time_entries WHERE is_sample");
}

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"

#include <sqlite3.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DatabaseSchema.h"
#include "frameworks/MoviraDatabase/DatabaseUndo.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/Integration.h"
#include "frameworks/MoviraDatabase/SQLiteConnection.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/UndoManager.h"

namespace {

namespace fs = std::filesystem;
using Failure = PotentiallyMutableDatabase::OpenFailure;

// Idle read connections kept for the next read; more are opened while many threads read at once.
constexpr std::size_t kKeptReaders = 4;

// The databases whose mutation is running on this thread: a mutation that starts another one of
// the same database would wait for itself.
thread_local std::vector<PotentiallyMutableDatabase const*> t_runningMutations;

kit::Error refusal(Failure failure, std::string message)
{
    return kit::Error(std::move(message), static_cast<int>(failure));
}

Failure failureForSQLiteCode(int code)
{
    switch (code & 0xff) {
    case SQLITE_NOTADB: return Failure::NotADatabase;
    case SQLITE_CORRUPT: return Failure::Damaged;
    default: return Failure::Unreadable;
    }
}

kit::Error refusalFromSQLite(fs::path const& path, kit::Error const& error)
{
    auto failure = failureForSQLiteCode(error.code);
    switch (failure) {
    case Failure::NotADatabase:
        return refusal(failure, fmt::format("“{}” is not a Movira database: {}", path.string(), error.message));
    case Failure::Damaged:
        return refusal(failure, fmt::format("The database “{}” is damaged: {}", path.string(), error.message));
    default:
        return refusal(failure, fmt::format("Could not read the database “{}”: {}", path.string(), error.message));
    }
}

// Where the database or its folder does not allow writing, a failed open says so rather than
// that the file cannot be read.
kit::Error unlessUnwritable(fs::path const& path, kit::Error error)
{
    auto folder = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    for (auto const& part : { folder, path }) {
        if (::access(part.c_str(), W_OK) == 0 || errno == ENOENT)
            continue;
        auto reason = std::strerror(errno);
        return refusal(Failure::Unreadable,
            fmt::format("The database “{}” cannot be written: “{}” does not allow writing ({}).", path.string(), part.string(), reason));
    }
    return error;
}

enum class FileState { Missing, Empty, Present };

kit::Result<FileState> inspectFile(fs::path const& path)
{
    std::error_code error;
    auto status = fs::status(path, error);
    if (status.type() == fs::file_type::not_found)
        return FileState::Missing;
    if (error)
        return refusal(Failure::Unreadable, fmt::format("Could not read “{}”: {}", path.string(), error.message()));
    if (status.type() != fs::file_type::regular)
        return refusal(Failure::Unreadable, fmt::format("“{}” is not a file.", path.string()));
    auto size = fs::file_size(path, error);
    if (error)
        return refusal(Failure::Unreadable, fmt::format("Could not read “{}”: {}", path.string(), error.message()));
    if (size == 0)
        return FileState::Empty;
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return refusal(Failure::Unreadable, fmt::format("Could not read “{}”: {}", path.string(), std::strerror(errno)));
    constexpr std::string_view kHeader { "SQLite format 3\0", 16 };
    std::array<char, 16> header {};
    file.read(header.data(), header.size());
    if (file.gcount() != static_cast<std::streamsize>(header.size()) || std::string_view(header.data(), header.size()) != kHeader)
        return refusal(Failure::NotADatabase, fmt::format("“{}” is not a Movira database.", path.string()));
    return FileState::Present;
}

// The file is ours (or an empty database) and not newer than this program.
kit::Status checkIdentity(SQLiteConnection& connection, fs::path const& path)
{
    auto applicationID = connection.queryInteger("PRAGMA application_id");
    if (!applicationID)
        return refusalFromSQLite(path, applicationID.error());
    auto version = connection.queryInteger("PRAGMA user_version");
    if (!version)
        return refusalFromSQLite(path, version.error());
    auto objects = connection.queryInteger("SELECT count(*) FROM sqlite_schema");
    if (!objects)
        return refusalFromSQLite(path, objects.error());
    auto id = applicationID->value_or(0);
    auto schemaVersion = version->value_or(0);
    if (id == DatabaseSchema::kApplicationID) {
        if (schemaVersion > DatabaseSchema::currentVersion())
            return refusal(Failure::NewerSchema,
                fmt::format("The database “{}” was written by a newer version of Movira (schema version {}; this "
                            "version reads up to {}). Update Movira to open it.",
                    path.string(), schemaVersion, DatabaseSchema::currentVersion()));
        return {};
    }
    if (id == 0 && schemaVersion == 0 && objects->value_or(0) == 0)
        return {};
    return refusal(Failure::ForeignDatabase,
        fmt::format("“{}” is a database of another program, not a Movira database.", path.string()));
}

kit::Status checkIntegrity(SQLiteConnection& connection, fs::path const& path)
{
    std::vector<std::string> problems;
    auto checked = connection.query("PRAGMA quick_check", {}, [&](SQLiteRow const& row) {
        problems.push_back(row.text(0));
    });
    if (!checked)
        return refusalFromSQLite(path, checked.error());
    if (problems.size() == 1 && problems.front() == "ok")
        return {};
    return refusal(Failure::Damaged, fmt::format("The database “{}” is damaged: {}", path.string(),
                                         problems.empty() ? std::string("the integrity check gave no answer") : problems.front()));
}

kit::Status rollBack(SQLiteConnection& connection)
{
    if (!connection.isInTransaction())
        return {};
    return connection.execute("ROLLBACK");
}

kit::Status migrateInTransaction(SQLiteConnection& writer, fs::path const& path)
{
    if (auto begun = writer.execute("BEGIN IMMEDIATE"); !begun)
        return refusalFromSQLite(path, begun.error());
    // The other program may have created or upgraded the file since the checks above.
    auto status = checkIdentity(writer, path);
    DatabaseSchema::AfterCommit afterCommit;
    if (status)
        status = DatabaseSchema::migrate(writer, afterCommit);
    if (status)
        status = writer.execute("COMMIT");
    if (!status) {
        (void)rollBack(writer);
        return status;
    }
    for (auto const& work : afterCommit)
        work();
    return {};
}

std::string setAsideStamp()
{
    // "2026-12-21T07:14:02.000Z" -> "20261221-071402"
    auto iso = kit::Date::now().iso8601();
    std::string stamp;
    for (char c : iso.substr(0, 19)) {
        if (c == 'T')
            stamp += '-';
        else if (c != '-' && c != ':')
            stamp += c;
    }
    return stamp;
}

constexpr std::array<char const*, 3> kCompanionSuffixes { "-wal", "-shm", "-journal" };

bool anyExists(fs::path const& base)
{
    std::error_code error;
    if (fs::exists(base, error) || error)
        return true;
    for (auto const* suffix : kCompanionSuffixes) {
        if (fs::exists(base.string() + suffix, error) || error)
            return true;
    }
    return false;
}

// Renames without ever replacing a file that is already there. Where the file system cannot
// rename that way, a hard link to the new name (which fails when the name is taken) followed
// by removing the old name does the same.
bool renameNoReplace(fs::path const& from, fs::path const& to)
{
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS)
        return false;
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    return ::unlink(from.c_str()) == 0;
}

// Moves a refused file and its journal files to a fresh name beside them; on any failure the
// files that were moved go back, so that nothing is left half moved.
kit::Result<fs::path> setAside(fs::path const& path)
{
    auto base = path.string() + ".damaged-" + setAsideStamp();
    fs::path target = base;
    for (int attempt = 2; anyExists(target); ++attempt) {
        if (attempt > 100)
            return kit::Error(fmt::format("Could not find a free name beside “{}”.", path.string()));
        target = fmt::format("{}-{}", base, attempt);
    }
    std::vector<std::pair<fs::path, fs::path>> moved;
    auto undo = [&] {
        for (auto it = moved.rbegin(); it != moved.rend(); ++it)
            (void)renameNoReplace(it->second, it->first);
    };
    if (!renameNoReplace(path, target))
        return kit::Error(fmt::format("Could not set “{}” aside: {}", path.string(), std::strerror(errno)));
    moved.emplace_back(path, target);
    for (auto const* suffix : kCompanionSuffixes) {
        fs::path companion = path.string() + suffix;
        std::error_code error;
        if (!fs::exists(companion, error))
            continue;
        fs::path companionTarget = target.string() + suffix;
        if (!renameNoReplace(companion, companionTarget)) {
            auto reason = std::strerror(errno);
            undo();
            return kit::Error(fmt::format("Could not set “{}” aside: {}", companion.string(), reason));
        }
        moved.emplace_back(companion, companionTarget);
    }
    return target;
}

}

std::optional<PotentiallyMutableDatabase::OpenFailure> PotentiallyMutableDatabase::openFailure(kit::Error const& error)
{
    switch (error.code) {
    case static_cast<int>(OpenFailure::Unreadable):
    case static_cast<int>(OpenFailure::NotADatabase):
    case static_cast<int>(OpenFailure::ForeignDatabase):
    case static_cast<int>(OpenFailure::NewerSchema):
    case static_cast<int>(OpenFailure::Damaged):
        return static_cast<OpenFailure>(error.code);
    default:
        return std::nullopt;
    }
}

kit::Result<std::shared_ptr<PotentiallyMutableDatabase>> PotentiallyMutableDatabase::open(fs::path const& path)
{
    auto state = inspectFile(path);
    if (!state)
        return state.error();

    if (*state == FileState::Present) {
        // Every check runs on a read-only connection, so a refused file is never written to. Without
        // a write-ahead log beside it no one is writing the file, and the immutable mode then
        // keeps SQLite from creating journal files next to a file it may refuse.
        std::error_code error;
        bool hasLog = fs::exists(path.string() + "-wal", error) || error;
        auto checker = SQLiteConnection::open(path,
            hasLog ? SQLiteConnection::Mode::ReadOnly : SQLiteConnection::Mode::ReadOnlyImmutable);
        if (!checker)
            return refusalFromSQLite(path, checker.error());
        if (auto identity = checkIdentity(**checker, path); !identity)
            return identity.error();
        if (auto integrity = checkIntegrity(**checker, path); !integrity)
            return integrity.error();
    }

    auto writer = SQLiteConnection::open(path,
        *state == FileState::Missing ? SQLiteConnection::Mode::ReadWriteCreate : SQLiteConnection::Mode::ReadWrite);
    if (!writer)
        return unlessUnwritable(path, refusalFromSQLite(path, writer.error()));
    auto& connection = **writer;
    auto journal = connection.queryText("PRAGMA journal_mode = WAL");
    if (!journal)
        return unlessUnwritable(path, refusalFromSQLite(path, journal.error()));
    if (journal->value_or("") != "wal")
        return unlessUnwritable(path, refusal(Failure::Unreadable,
            fmt::format("The database “{}” cannot use a write-ahead log here (journal mode “{}”).", path.string(),
                journal->value_or(""))));
    if (auto keys = connection.execute("PRAGMA foreign_keys = ON"); !keys)
        return refusalFromSQLite(path, keys.error());
    if (auto migrated = migrateInTransaction(connection, path); !migrated)
        return openFailure(migrated.error()) ? migrated.error() : unlessUnwritable(path, migrated.error());

    return std::make_shared<PotentiallyMutableDatabase>(Private {}, path, std::move(writer).value());
}

fs::path PotentiallyMutableDatabase::defaultPath()
{
    return kit::Paths::dataFolder() / kFileName;
}

kit::Result<PotentiallyMutableDatabase::Opened> PotentiallyMutableDatabase::openDefault(Recovery recovery)
{
    auto folder = kit::Paths::ensureExists(kit::Paths::Folder::Data);
    if (!folder)
        return refusal(Failure::Unreadable, folder.error().message);
    auto path = *folder / kFileName;
    auto opened = open(path);
    if (opened)
        return Opened { std::move(opened).value(), std::nullopt };

    auto failure = openFailure(opened.error());
    bool mayBeSetAside = failure == OpenFailure::NotADatabase || failure == OpenFailure::Damaged;
    if (recovery != Recovery::SetAsideDamagedFile || !mayBeSetAside)
        return opened.error();
    auto aside = setAside(path);
    if (!aside)
        return kit::Error(fmt::format("{} {}", opened.error().message, aside.error().message), opened.error().code);
    auto fresh = open(path);
    if (!fresh)
        return fresh.error();
    return Opened { std::move(fresh).value(), std::move(aside).value() };
}

// Copies the write-ahead log into the file through a connection of its own, opened on first
// use. Claimed on the writer's thread after a commit, run on the checkpoint queue: a run holds
// its own lock for as long as it copies, so a commit meanwhile is not held up and claims the next.
class PotentiallyMutableDatabase::LogCheckpointer {
public:
    explicit LogCheckpointer(fs::path path) : m_path(std::move(path)) { }

    // Whether a commit that left `frames` frames in the log should queue a run: none waits yet.
    bool claim(int frames)
    {
        if (frames < kCheckpointFrames)
            return false;
        std::lock_guard lock(m_stateMutex);
        if (m_isWaiting || m_isClosed)
            return false;
        m_isWaiting = true;
        return true;
    }

    void run()
    {
        std::lock_guard running(m_runMutex);
        {
            std::lock_guard lock(m_stateMutex);
            m_isWaiting = false;
            if (m_isClosed)
                return;
        }
        auto status = checkpoint();
        ++m_runs;
        if (status) {
            m_hasWarned = false;
            return;
        }
        // Another connection checkpointing (the other program's) is no fault; the next commit
        // over the threshold tries again. A lasting fault is reported once until a run succeeds,
        // not after every commit.
        if ((status.error().code & 0xff) == SQLITE_BUSY || m_hasWarned) {
            kit::logDebug("The write-ahead log was not copied into the database: {}", status.error().message);
            return;
        }
        m_hasWarned = true;
        kit::logWarning("The write-ahead log was not copied into the database: {}", status.error().message);
    }

    // Waits for a running checkpoint, closes the connection, and turns later runs into nothing.
    void close()
    {
        std::lock_guard running(m_runMutex);
        {
            std::lock_guard lock(m_stateMutex);
            m_isClosed = true;
        }
        m_connection.reset();
    }

    std::size_t runs() const { return m_runs; }

private:
    kit::Status checkpoint()
    {
        if (!m_connection) {
            auto opened = SQLiteConnection::open(m_path, SQLiteConnection::Mode::ReadWrite);
            if (!opened)
                return opened.error();
            m_connection = std::move(opened).value();
        }
        auto copied = m_connection->checkpointLog();
        if (!copied)
            return copied.error();
        return {};
    }

    fs::path m_path;
    std::mutex m_stateMutex;
    bool m_isWaiting = false;
    bool m_isClosed = false;
    std::mutex m_runMutex;
    std::unique_ptr<SQLiteConnection> m_connection;
    bool m_hasWarned = false;
    std::atomic<std::size_t> m_runs = 0;
};

PotentiallyMutableDatabase::PotentiallyMutableDatabase(Private, fs::path path, std::unique_ptr<SQLiteConnection> writer)
    : m_path(std::move(path))
    , m_queue(kit::DispatchQueue::makeSerial("MoviraDatabase.queue", kit::QualityOfService::UserInitiated))
    , m_writer(std::move(writer))
    , m_checkpointQueue(kit::DispatchQueue::makeSerial("MoviraDatabase.checkpoint", kit::QualityOfService::Utility))
    , m_checkpointer(std::make_shared<LogCheckpointer>(m_path))
{
    // A commit only appends to the log; copying it into the file is the checkpoint queue's work.
    m_writer->setLogCommitHook([this](int frames) {
        if (m_checkpointer->claim(frames))
            m_checkpointQueue->async([checkpointer = m_checkpointer] { checkpointer->run(); });
    });
}

PotentiallyMutableDatabase::~PotentiallyMutableDatabase()
{
    // Nothing more is queued; the waiting or running checkpoint finishes before its connection
    // closes (where queues run on the main loop, a block still queued then does nothing).
    m_writer->setLogCommitHook({});
    m_checkpointQueue->sync([] { });
    m_checkpointer->close();
    // Readers close next: the writer's close then checkpoints the rest of the log into the file
    // and removes it.
    m_idleReaders.clear();
    m_writer.reset();
}

std::size_t PotentiallyMutableDatabase::checkpointsRun() const
{
    return m_checkpointer->runs();
}

kit::Status PotentiallyMutableDatabase::mutate(Mutation const& mutation)
{
    UndoSteps inverses;
    auto status = perform(mutation, inverses);
    if (status)
        registerUndo(std::move(inverses));
    return status;
}

std::shared_ptr<kit::UndoManager> const& PotentiallyMutableDatabase::undoManager()
{
    KIT_ASSERT(kit::isMainThread(), "the database's undo manager belongs to the main thread");
    if (!m_undoManager) {
        m_undoManager = kit::UndoManager::create();
        m_recordsUndo = true;
    }
    return m_undoManager;
}

void PotentiallyMutableDatabase::registerUndo(UndoSteps inverses)
{
    if (inverses.empty())
        return;
    if (!kit::isMainThread()) {
        kit::MainQueue::async([weak = weak_from_this(), inverses = std::move(inverses)]() mutable {
            if (auto self = weak.lock())
                self->registerUndo(std::move(inverses));
        });
        return;
    }
    if (!m_undoManager)
        return;
    m_undoManager->registerUndo([weak = weak_from_this(), inverses = std::move(inverses)] {
        if (auto self = weak.lock())
            self->applyInverses(inverses);
    });
}

void PotentiallyMutableDatabase::applyInverses(UndoSteps const& inverses)
{
    KIT_ASSERT(std::find(t_runningMutations.begin(), t_runningMutations.end(), this) == t_runningMutations.end(),
        "an undo or redo cannot run inside a mutation");
    bool restoredAny = false;
    UndoSteps redo;
    kit::Status status;
    unsigned changed = 0;
    m_queue->sync([&] {
        status = perform(
            [&](DatabaseMutator& mutator) -> kit::Status {
                for (auto step = inverses.rbegin(); step != inverses.rend(); ++step) {
                    auto restored = (*step)->apply(mutator);
                    if (!restored)
                        return restored.error();
                    restoredAny = restoredAny || *restored;
                }
                return {};
            },
            redo, &changed);
    });
    refreshAtOnce(changed);
    if (!status) {
        ErrorLogger::sharedInstance().presentError(PresentableError(status.error(), __FILE__, __LINE__));
        return;
    }
    if (!restoredAny) {
        ErrorLogger::sharedInstance().presentError(PresentableError(
            kit::Error("Nothing was changed: the items this would change back no longer exist or were changed since."), __FILE__, __LINE__));
        return;
    }
    // Registered while the undo manager undoes (or redoes), this becomes the redo (or undo).
    registerUndo(std::move(redo));
}

kit::Status PotentiallyMutableDatabase::perform(Mutation const& mutation, UndoSteps& inverses, unsigned* changed)
{
    KIT_ASSERT(std::find(t_runningMutations.begin(), t_runningMutations.end(), this) == t_runningMutations.end(),
        "a mutation cannot start another mutation of the same database");
    std::lock_guard lock(m_writeMutex);
    if (auto begun = m_writer->execute("BEGIN IMMEDIATE"); !begun)
        return begun.error();

    // Whatever way the body leaves, an unfinished transaction is rolled back.
    struct Finish {
        SQLiteConnection& writer;
        ~Finish()
        {
            t_runningMutations.pop_back();
            (void)rollBack(writer);
        }
    };
    t_runningMutations.push_back(this);
    Finish finish { *m_writer };

    DatabaseMutator mutator(*m_writer, m_recordsUndo.load(), this);
    auto status = mutation(mutator);
    if (!status)
        return status.error();
    if (mutator.firstFailure())
        return *mutator.firstFailure();
    if (auto finished = mutator.finish(); !finished)
        return finished.error();
    if (auto committed = m_writer->execute("COMMIT"); !committed)
        return committed.error();
    if (mutator.changedEntities() != 0)
        didChange(mutator.changedEntities());
    inverses = mutator.undoSteps();
    if (changed)
        *changed = mutator.changedEntities();
    return {};
}

bool PotentiallyMutableDatabase::mutateOrPresentError(std::string_view file, int line, Mutation const& mutation)
{
    kit::Status status;
    // On the queue, so that it runs after the asynchronous mutations asked for before it.
    UndoSteps inverses;
    unsigned changed = 0;
    m_queue->sync([&] { status = perform(mutation, inverses, &changed); });
    if (status) {
        refreshAtOnce(changed);
        registerUndo(std::move(inverses));
        return true;
    }
    ErrorLogger::sharedInstance().presentError(PresentableError(status.error(), file, line));
    return false;
}

void PotentiallyMutableDatabase::mutateAsynchronouslyOrPresentError(std::string_view file, int line, Mutation mutation,
    std::function<void(bool applied)> completion)
{
    m_queue->async([self = shared_from_this(), file = std::string(file), line, mutation = std::move(mutation),
                       completion = std::move(completion)]() mutable {
        auto status = self->mutate(mutation);
        if (!status)
            ErrorLogger::sharedInstance().presentError(PresentableError(status.error(), file, line));
        // The database is let go on the main queue: were this block its last owner, ending it
        // here would end the queue from its own thread.
        kit::MainQueue::async([self = std::move(self), completion = std::move(completion), applied = status.ok()] {
            if (completion)
                completion(applied);
        });
    });
}

kit::Result<std::unique_ptr<SQLiteConnection>> PotentiallyMutableDatabase::takeReader() const
{
    {
        std::lock_guard lock(m_readersMutex);
        if (!m_idleReaders.empty()) {
            auto reader = std::move(m_idleReaders.back());
            m_idleReaders.pop_back();
            return reader;
        }
    }
    return SQLiteConnection::open(m_path, SQLiteConnection::Mode::ReadOnly);
}

void PotentiallyMutableDatabase::giveBackReader(std::unique_ptr<SQLiteConnection> reader) const
{
    std::lock_guard lock(m_readersMutex);
    if (m_idleReaders.size() < kKeptReaders)
        m_idleReaders.push_back(std::move(reader));
}

kit::Status PotentiallyMutableDatabase::read(std::function<kit::Status(SQLiteConnection&)> const& body) const
{
    auto reader = takeReader();
    if (!reader)
        return reader.error();
    auto& connection = **reader;
    // One read transaction: every statement of the body sees the same committed state.
    auto status = connection.execute("BEGIN");
    if (status)
        status = body(connection);
    if (status)
        status = connection.execute("COMMIT");
    if (!status)
        (void)rollBack(connection);
    // A connection left in a transaction would pin an old state; such a one is dropped.
    if (!connection.isInTransaction())
        giveBackReader(std::move(reader).value());
    return status;
}

kit::Result<int> PotentiallyMutableDatabase::schemaVersion() const
{
    int version = 0;
    auto status = read([&](SQLiteConnection& connection) -> kit::Status {
        auto stored = connection.queryInteger("PRAGMA user_version");
        if (!stored)
            return stored.error();
        version = static_cast<int>(stored->value_or(0));
        return {};
    });
    if (!status)
        return status.error();
    return version;
}

kit::Result<int> PotentiallyMutableDatabase::backUp(fs::path const& destination) const
{
    int version = 0;
    auto status = read([&](SQLiteConnection& connection) -> kit::Status {
        // The version read opens the read transaction that the copy then takes its pages from.
        auto stored = connection.queryInteger("PRAGMA user_version");
        if (!stored)
            return stored.error();
        version = static_cast<int>(stored->value_or(0));
        return connection.copyDatabase(destination);
    });
    if (!status)
        return status.error();
    return version;
}

namespace {

constexpr unsigned kEverything = static_cast<unsigned>(ChangedEntity::appActivities) | static_cast<unsigned>(ChangedEntity::taskActivities)
    | static_cast<unsigned>(ChangedEntity::projects) | static_cast<unsigned>(ChangedEntity::filters)
    | static_cast<unsigned>(ChangedEntity::applications) | static_cast<unsigned>(ChangedEntity::devices)
    | static_cast<unsigned>(ChangedEntity::teamMemberships) | static_cast<unsigned>(ChangedEntity::integrations);

std::vector<char const*> notificationNames(unsigned changed)
{
    std::vector<char const*> names;
    auto add = [&](ChangedEntity entity, char const* name) {
        if ((changed & static_cast<unsigned>(entity)) != 0)
            names.push_back(name);
    };
    add(ChangedEntity::appActivities, AppActivity::kDidChangePropertiesNotification);
    add(ChangedEntity::taskActivities, TaskActivity::kDidChangePropertiesNotification);
    add(ChangedEntity::projects, Project::kDidChangePropertiesNotification);
    add(ChangedEntity::filters, Filter::kDidChangePropertiesNotification);
    add(ChangedEntity::applications, Application::kDidChangePropertiesNotification);
    add(ChangedEntity::devices, Device::kDidChangePropertiesNotification);
    add(ChangedEntity::teamMemberships, TeamMembership::kDidChangePropertiesNotification);
    add(ChangedEntity::integrations, Integration::kDidChangePropertiesNotification);
    return names;
}

}

kit::rx::BehaviorRelay<std::shared_ptr<IntegrationsState const>>& PotentiallyMutableDatabase::integrationsState()
{
    return holders().integrationsState;
}

void PotentiallyMutableDatabase::refreshAtOnce(unsigned changed)
{
    constexpr auto kAtOnce = static_cast<unsigned>(ChangedEntity::integrations);
    if ((changed & kAtOnce) == 0 || !m_holders || !kit::isMainThread())
        return;
    if (auto refreshed = m_holders->refresh(*this, changed & kAtOnce); !refreshed)
        ErrorLogger::sharedInstance().presentError(PresentableError(refreshed.error(), __FILE__, __LINE__));
}

DatabaseHolders& PotentiallyMutableDatabase::holders()
{
    KIT_ASSERT(kit::isMainThread(), "the database's holders belong to the main thread");
    if (!m_holders) {
        m_holders = std::make_unique<DatabaseHolders>();
        if (auto loaded = m_holders->refresh(*this, kEverything); !loaded)
            ErrorLogger::sharedInstance().presentError(PresentableError(loaded.error(), __FILE__, __LINE__));
    }
    return *m_holders;
}

void PotentiallyMutableDatabase::didChange(unsigned changed)
{
    // Always later on the main queue: the mutation still holds the write lock here, and an
    // observer may well start a mutation of its own.
    kit::MainQueue::async([weak = weak_from_this(), changed] {
        if (auto self = weak.lock())
            self->postChanges(changed);
    });
}

void PotentiallyMutableDatabase::postChanges(unsigned changed)
{
    if (m_holders) {
        if (auto refreshed = m_holders->refresh(*this, changed); !refreshed)
            ErrorLogger::sharedInstance().presentError(PresentableError(refreshed.error(), __FILE__, __LINE__));
    }
    for (auto const* name : notificationNames(changed))
        kit::NotificationCenter::defaultCenter().post(name, this);
}

bool PotentiallyMutableDatabase::checkForChangesByOtherPrograms()
{
    std::optional<std::int64_t> version;
    {
        std::lock_guard lock(m_writeMutex);
        auto stored = m_writer->queryInteger("PRAGMA data_version");
        if (!stored) {
            kit::logWarning("Cannot look for changes of the database: {}", stored.error().message);
            return false;
        }
        version = *stored;
    }
    bool changed = m_seenDataVersion && version != m_seenDataVersion;
    m_seenDataVersion = version;
    if (changed)
        postChanges(kEverything);
    return changed;
}

void PotentiallyMutableDatabase::startObservingChangesByOtherPrograms(double interval)
{
    KIT_ASSERT(kit::isMainThread(), "changes are observed on the main thread");
    if (m_isPollingForChanges)
        return;
    m_isPollingForChanges = true;
    (void)checkForChangesByOtherPrograms();
    scheduleChangePoll(interval);
}

void PotentiallyMutableDatabase::scheduleChangePoll(double interval)
{
    kit::MainQueue::asyncAfter(interval, [weak = weak_from_this(), interval] {
        auto self = weak.lock();
        if (!self)
            return;
        (void)self->checkForChangesByOtherPrograms();
        self->scheduleChangePoll(interval);
    });
}

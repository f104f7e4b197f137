#pragma once

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frameworks/MoviraDatabase/DatabaseReader.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Result.h"

class DatabaseUndoStep;

namespace kit {
class UndoManager;
}

class DatabaseHolders;
class DatabaseMutator;
struct IntegrationsState;

namespace kit::rx {
template<typename T>
class BehaviorRelay;
}
class SQLiteConnection;

// The activity database: one SQLite file in WAL mode with foreign keys on, shared by the
// tracker and the main program. Every change is a mutation, a body that receives a
// DatabaseMutator and runs in one write transaction: when the body or any of its steps fails,
// every step is rolled back and the error is presented with the caller's source position.
// Reads take a connection of their own from a small pool, so they see only committed states
// and never a half-applied mutation. Opening never changes a file it refuses. A mutation body
// must not wait for the main thread: a synchronous mutation may be holding it.
class PotentiallyMutableDatabase final : public DatabaseReader,
                                         public std::enable_shared_from_this<PotentiallyMutableDatabase> {
    struct Private { };

public:
    static constexpr auto kFileName = "Movira.sqlite";

    // Why a file was refused; the value is the code of the error that open() gives.
    enum class OpenFailure : int {
        Unreadable = 1001, // missing permissions, locked, an I/O error: nothing is said about the data
        NotADatabase = 1002, // not an SQLite file at all
        ForeignDatabase = 1003, // an SQLite file of another program
        NewerSchema = 1004, // written by a newer version of the program
        Damaged = 1005, // ours, but the integrity check fails
    };
    static std::optional<OpenFailure> openFailure(kit::Error const& error);

    // Opens (creating when missing) and upgrades the database at `path`. A refused file is
    // left exactly as it was.
    static kit::Result<std::shared_ptr<PotentiallyMutableDatabase>> open(std::filesystem::path const& path);

    // What to do when the file in the data folder is refused.
    enum class Recovery {
        None,
        // A file that is not a database or is damaged is renamed, with its journal files, to
        // "<name>.damaged-<date>" beside it, and a fresh database takes its place. Newer,
        // foreign and unreadable files are never moved.
        SetAsideDamagedFile,
    };
    struct Opened {
        std::shared_ptr<PotentiallyMutableDatabase> database;
        // Where the refused file now lies, when one was set aside.
        std::optional<std::filesystem::path> setAsideFile;
    };
    static std::filesystem::path defaultPath();
    static kit::Result<Opened> openDefault(Recovery recovery);

    PotentiallyMutableDatabase(Private, std::filesystem::path path, std::unique_ptr<SQLiteConnection> writer);
    ~PotentiallyMutableDatabase() override;
    PotentiallyMutableDatabase(PotentiallyMutableDatabase const&) = delete;
    PotentiallyMutableDatabase& operator=(PotentiallyMutableDatabase const&) = delete;

    using Mutation = std::function<kit::Status(DatabaseMutator&)>;

    // Runs the mutation now (after any mutation already queued) and answers whether it was
    // applied; an error is presented through ErrorLogger with `file` and `line`.
    bool mutateOrPresentError(std::string_view file, int line, Mutation const& mutation);
    // Runs the mutation later on the database's queue; the completion, when given, is called
    // on the main queue with whether it was applied, after any error has been presented.
    void mutateAsynchronouslyOrPresentError(std::string_view file, int line, Mutation mutation,
        std::function<void(bool applied)> completion = {});
    // Runs the mutation now and gives its error instead of presenting it.
    kit::Status mutate(Mutation const& mutation);

    kit::Status read(std::function<kit::Status(SQLiteConnection&)> const& body) const override;

    // The undo stack of the main program's changes, made on first use; from then on each
    // committed mutation (unless it called DisableUndo) registers its inverse. The tracker never
    // asks for it, so its mutations never reach it. Main thread only.
    std::shared_ptr<kit::UndoManager> const& undoManager();

    // The serial queue that asynchronous mutations run on; long reads may use it too.
    std::shared_ptr<kit::DispatchQueue> const& queue() const { return m_queue; }

    // The write-ahead log is copied into the file off the mutations' path: once a commit leaves
    // this many frames or more in the log (SQLite's own threshold), one passive checkpoint is
    // queued on the checkpoint queue, through a connection of its own. At most one waits there at
    // a time; a commit while one runs queues the next. A checkpoint that fails or cannot finish
    // (a reader still needs the log, the other program checkpoints) is tried again on a later
    // commit; it is never an error of a mutation.
    static constexpr int kCheckpointFrames = 1000;
    std::shared_ptr<kit::DispatchQueue> const& checkpointQueue() const { return m_checkpointQueue; }
    // How many checkpoints have run so far, for tests and diagnostics.
    std::size_t checkpointsRun() const;
    std::filesystem::path const& path() const { return m_path; }
    kit::Result<int> schemaVersion() const;

    // Copies the database, as one committed state and while the programs go on writing, into a
    // new self-contained file at `destination` (rollback journal, no -wal beside it); gives the
    // copy's schema version. The copy is not checked again: its pages come verbatim from this
    // file, which passed the integrity check when it was opened, so a start pays for one check.
    kit::Result<int> backUp(std::filesystem::path const& destination) const;

    // The behaviour relays of the current projects, memberships, filters, devices and
    // applications, loaded on first use. Main thread only.
    DatabaseHolders& holders();
    // The integrations (holders().integrationsState). A mutation that changes them and runs on
    // the main thread has replaced the value by the time mutateOrPresentError returns.
    kit::rx::BehaviorRelay<std::shared_ptr<IntegrationsState const>>& integrationsState();

    // Watches for changes that the other program commits: every `interval` seconds on the main
    // run loop, the write connection's PRAGMA data_version (which moves only when another
    // connection committed) is compared with the last one seen; a change refreshes the holders and
    // posts every entity's change notification, as an in-process mutation does. Main thread only.
    void startObservingChangesByOtherPrograms(double interval = kDefaultChangePollInterval);
    static constexpr double kDefaultChangePollInterval = 1.0;
    // One such comparison now; answers whether a change was found.
    bool checkForChangesByOtherPrograms();

private:
    class LogCheckpointer;
    using UndoSteps = std::vector<std::shared_ptr<DatabaseUndoStep const>>;
    kit::Status perform(Mutation const& mutation, UndoSteps& inverses, unsigned* changed = nullptr);
    // Replaces at once, on the main thread, the holders that readers expect to be current when a
    // mutation returns.
    void refreshAtOnce(unsigned changed);
    // Hands a committed mutation's inverses to the undo manager, on the main thread.
    void registerUndo(UndoSteps inverses);
    void applyInverses(UndoSteps const& inverses);

    // After a committed mutation (on any thread): refreshes the holders and posts the change
    // notifications of what changed, later on the main queue.
    void didChange(unsigned changed);
    void postChanges(unsigned changed);
    void scheduleChangePoll(double interval);
    kit::Result<std::unique_ptr<SQLiteConnection>> takeReader() const;
    void giveBackReader(std::unique_ptr<SQLiteConnection> reader) const;

    std::filesystem::path m_path;
    std::shared_ptr<kit::DispatchQueue> m_queue;
    std::mutex m_writeMutex;
    std::unique_ptr<SQLiteConnection> m_writer;
    std::shared_ptr<kit::DispatchQueue> m_checkpointQueue;
    // Shared with the blocks queued for it, which may outlive the database in tests that run
    // queues on the main run loop.
    std::shared_ptr<LogCheckpointer> m_checkpointer;
    mutable std::mutex m_readersMutex;
    mutable std::vector<std::unique_ptr<SQLiteConnection>> m_idleReaders;
    std::unique_ptr<DatabaseHolders> m_holders;
    std::optional<std::int64_t> m_seenDataVersion;
    bool m_isPollingForChanges = false;
    std::shared_ptr<kit::UndoManager> m_undoManager;
    std::atomic<bool> m_recordsUndo = false;
};

#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

class SyncCoordinator;
class SyncManagerDataSource;

// Syncs the database. No sync server exists, so a sync completes on this machine: it writes
// what the activity writer (its data source) holds, runs the post-sync updater, and posts the notifications a
// sync with a server posts: kSyncStartedNotification, kSyncFinishedNotification (user info
// "date", and "error" with the updater's message when it failed) and the full-state reload
// that tells views to read the database again. Owned by the database wrapper; requests may come
// from any thread, the sync itself runs on the main thread.
class SyncManager : public std::enable_shared_from_this<SyncManager> {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr auto kSyncStartedNotification = "SyncManager.syncStartedNotification";
    static constexpr auto kSyncFinishedNotification = "SyncManager.syncFinishedNotification";
    static constexpr auto kDateKey = "date";
    static constexpr auto kErrorKey = "error";

    static std::shared_ptr<SyncManager> create(std::weak_ptr<SyncManagerDataSource> writer);
    SyncManager(Private, std::weak_ptr<SyncManagerDataSource> writer);

    // Syncs after the delay, on the main thread. A request that comes while one is waiting is
    // merged into it (the earlier time wins); one that comes during a sync runs once it ends.
    void dispatchSyncRequestWithDelay(double seconds);
    // Syncs now; the completion runs on the main thread when the sync has finished, with the
    // post-sync updater's error if it failed. Main thread.
    void syncNow(std::function<void(kit::Status)> completion = {});

    // The account's side of sync, which the sign-in page and the Account pane are given.
    std::shared_ptr<SyncCoordinator> const& syncCoordinator() const { return m_syncCoordinator; }

    bool isSyncing() const;
    std::optional<kit::Date> lastSyncDate() const;
    // When the last sync that did not fail ended.
    std::optional<kit::Date> lastSuccessfulSyncDate() const;
    // The post-sync updater's error of the last sync, if it failed.
    std::optional<std::string> lastSyncError() const;

private:
    void finishSync(kit::Result<kit::Value> const& updaterResult);

    std::weak_ptr<SyncManagerDataSource> m_writer;
    std::shared_ptr<SyncCoordinator> m_syncCoordinator;
    mutable std::mutex m_mutex;
    std::optional<double> m_pendingRequestUptime;
    bool m_syncing = false;
    bool m_syncAgain = false;
    std::optional<kit::Date> m_lastSyncDate;
    std::optional<kit::Date> m_lastSuccessfulSyncDate;
    std::optional<std::string> m_lastSyncError;
    std::vector<std::function<void(kit::Status)>> m_completions;
};

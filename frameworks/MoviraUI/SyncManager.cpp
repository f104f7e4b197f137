#include "frameworks/MoviraUI/SyncManager.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "frameworks/MoviraDatabase/SyncCoordinator.h"
#include "frameworks/MoviraUI/FullStateReloadNotification.h"
#include "frameworks/MoviraUI/SyncManagerDataSource.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/NotificationCenter.h"

std::shared_ptr<SyncManager> SyncManager::create(std::weak_ptr<SyncManagerDataSource> writer)
{
    return std::make_shared<SyncManager>(Private(), std::move(writer));
}

SyncManager::SyncManager(Private, std::weak_ptr<SyncManagerDataSource> writer)
    : m_writer(std::move(writer))
    , m_syncCoordinator(SyncCoordinator::create())
{
}

void SyncManager::dispatchSyncRequestWithDelay(double seconds)
{
    seconds = std::max(0.0, seconds);
    double due = kit::Clock::current().uptime() + seconds;
    {
        std::lock_guard lock(m_mutex);
        if (m_pendingRequestUptime && *m_pendingRequestUptime <= due)
            return;
        m_pendingRequestUptime = due;
    }
    kit::RunLoop::main().asyncAtUptime(due, [weak = weak_from_this(), due] {
        auto self = weak.lock();
        if (!self)
            return;
        {
            std::lock_guard lock(self->m_mutex);
            // A request for an earlier time replaced this one.
            if (self->m_pendingRequestUptime != due)
                return;
            self->m_pendingRequestUptime.reset();
        }
        self->syncNow();
    });
}

void SyncManager::syncNow(std::function<void(kit::Status)> completion)
{
    KIT_ASSERT(kit::isMainThread(), "a sync runs on the main thread");
    {
        std::lock_guard lock(m_mutex);
        if (completion)
            m_completions.push_back(std::move(completion));
        if (m_syncing) {
            m_syncAgain = true;
            return;
        }
        m_syncing = true;
    }
    kit::NotificationCenter::defaultCenter().post(kSyncStartedNotification, this);
    auto writer = m_writer.lock();
    if (!writer) {
        finishSync(kit::Value());
        return;
    }
    writer->flush([weak = weak_from_this(), weakWriter = std::weak_ptr<SyncManagerDataSource>(writer)](kit::Status const&) {
        auto self = weak.lock();
        if (!self)
            return;
        auto writer = weakWriter.lock();
        if (!writer) {
            self->finishSync(kit::Value());
            return;
        }
        writer->runPostSyncUpdater([weak](kit::Result<kit::Value> result) {
            if (auto self = weak.lock())
                self->finishSync(result);
        });
    });
}

void SyncManager::finishSync(kit::Result<kit::Value> const& updaterResult)
{
    auto date = kit::Date::now();
    std::vector<std::function<void(kit::Status)>> completions;
    bool again = false;
    {
        std::lock_guard lock(m_mutex);
        m_syncing = false;
        m_lastSyncDate = date;
        m_lastSyncError = updaterResult ? std::nullopt : std::optional<std::string>(updaterResult.error().message);
        if (updaterResult)
            m_lastSuccessfulSyncDate = date;
        completions = std::move(m_completions);
        m_completions.clear();
        again = std::exchange(m_syncAgain, false);
    }
    kit::Value::Dictionary info { { kDateKey, date } };
    if (!updaterResult)
        info[kErrorKey] = updaterResult.error().message;
    kit::NotificationCenter::defaultCenter().post(kSyncFinishedNotification, this, kit::Value(std::move(info)));
    kit::NotificationCenter::defaultCenter().post(kFullStateReloadNotification, this);
    kit::Status status;
    if (!updaterResult)
        status = updaterResult.error();
    for (auto& completion : completions)
        completion(status);
    if (again)
        syncNow();
}

bool SyncManager::isSyncing() const
{
    std::lock_guard lock(m_mutex);
    return m_syncing;
}

std::optional<kit::Date> SyncManager::lastSyncDate() const
{
    std::lock_guard lock(m_mutex);
    return m_lastSyncDate;
}

std::optional<kit::Date> SyncManager::lastSuccessfulSyncDate() const
{
    std::lock_guard lock(m_mutex);
    return m_lastSuccessfulSyncDate;
}

std::optional<std::string> SyncManager::lastSyncError() const
{
    std::lock_guard lock(m_mutex);
    return m_lastSyncError;
}

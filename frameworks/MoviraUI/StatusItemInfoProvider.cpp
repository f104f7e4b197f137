#include "frameworks/MoviraUI/StatusItemInfoProvider.h"

#include <cmath>

#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "frameworks/MoviraUI/StatusItemPresenter.h"
#include "frameworks/MoviraDatabase/SyncCoordinator.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "kit/foundation/Calendar.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Timer.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Color.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/StatusBarButton.h"
#include "kit/ui/StatusItem.h"

namespace {

std::mutex& sharedMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<StatusItemInfoProvider>& sharedStorage()
{
    static std::shared_ptr<StatusItemInfoProvider> instance;
    return instance;
}

std::shared_ptr<OngoingTaskActivityManager> runningTimerManager()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper || !wrapper->activityWriter())
        return nullptr;
    return wrapper->activityWriter()->ongoingTaskActivityManager();
}

std::string productivityTitle(std::shared_ptr<DatabaseWrapper> const& wrapper, kit::Date now)
{
    auto none = kit::localized("Productivity Score: –", "Status menu line when today has no time in projects.");
    if (!wrapper)
        return none;
    auto& db = *wrapper->db();
    auto activities = AppActivity::fetchInRange(db, kit::Calendar::current().startOfDay(now), now);
    auto projects = Project::fetchAll(db);
    if (!activities || !projects) {
        kit::logError("Today's productivity could not be read.");
        return none;
    }
    std::map<std::int64_t, double> scores;
    for (auto const& project : *projects)
        scores[project.id] = project.productivityScore;
    auto score = StatusItemInfoProvider::productivityScore(*activities, scores);
    if (!score)
        return none;
    long percent = std::lround((*score + 1) / 2 * 100);
    return kit::localizedFormat(kit::localized("Productivity Score: %ld%%", "Status menu line with today's productivity score."),
        percent);
}

}

std::shared_ptr<StatusItemInfoProvider> const& StatusItemInfoProvider::sharedInstance()
{
    std::lock_guard lock(sharedMutex());
    auto& instance = sharedStorage();
    if (!instance) {
        instance = std::make_shared<StatusItemInfoProvider>(Private());
        instance->observeChanges();
    }
    return instance;
}

void StatusItemInfoProvider::resetSharedInstanceForTesting()
{
    std::shared_ptr<StatusItemInfoProvider> previous;
    std::lock_guard lock(sharedMutex());
    previous = std::exchange(sharedStorage(), nullptr);
}

StatusItemInfoProvider::~StatusItemInfoProvider()
{
    if (m_redrawTimer)
        m_redrawTimer->invalidate();
}

void StatusItemInfoProvider::setPresenter(std::weak_ptr<StatusItemPresenter> presenter)
{
    m_presenter = std::move(presenter);
}

void StatusItemInfoProvider::observeChanges()
{
    std::weak_ptr<StatusItemInfoProvider> weak = weak_from_this();
    auto redraw = [weak](kit::Notification const&) {
        if (auto self = weak.lock())
            self->dispatchStatusUpdateRequest();
    };
    kit::DistributedNotificationCenter::defaultCenter().addObserver(
        OngoingTaskActivityManagerUpdatedNotification::kNotificationName, redraw).disposedBy(m_disposeBag);
    kit::NotificationCenter::defaultCenter().addObserver(SyncManager::kSyncFinishedNotification, redraw).disposedBy(m_disposeBag);
}

std::optional<double> StatusItemInfoProvider::productivityScore(std::vector<AppActivity> const& activities,
    std::map<std::int64_t, double> const& projectScores)
{
    double weighted = 0;
    double total = 0;
    for (auto const& activity : activities) {
        if (!activity.projectID)
            continue;
        auto score = projectScores.find(*activity.projectID);
        if (score == projectScores.end() || activity.duration() <= 0)
            continue;
        weighted += activity.duration() * score->second;
        total += activity.duration();
    }
    if (total <= 0)
        return std::nullopt;
    return weighted / total;
}

StatusItemInfoProvider::Status StatusItemInfoProvider::currentStatus(kit::Date now) const
{
    Status status;
    auto wrapper = DatabaseWrapper::sharedInstance();
    status.productivityScoreTitle = productivityTitle(wrapper, now);
    auto manager = runningTimerManager();
    auto const* running = manager && manager->runningTaskActivityInfo() ? &*manager->runningTaskActivityInfo() : nullptr;
    if (!running) {
        status.statusItemImage = kit::Image::systemSymbol(kIdleImageName, "Movira").withTemplate(true);
        status.taskInfoTitle = kit::localized("No Timer Running", "Status menu line when no timer runs.");
        return status;
    }
    double elapsed = manager->runningDuration(now).value_or(0);
    auto elapsedText = DurationFormatter::positionalMinutes.format(elapsed);
    status.statusItemTitle = elapsedText;
    status.statusItemImage = kit::Image::systemSymbol(kRunningImageName, "Movira").withTemplate(true);
    auto const& entry = running->taskActivity;
    std::optional<std::string> name = entry.cachedTitle();
    if (!name && running->project)
        name = running->project->title;
    status.taskInfoTitle = name
        ? kit::localizedFormat(kit::localized("Timer: %@ (%@)", "Status menu line with the running timer's title and time."),
              *name, elapsedText)
        : kit::localizedFormat(kit::localized("Timer running (%@)", "Status menu line for a running timer without a title."),
              elapsedText);
    if (!m_highlighted && running->project && running->project->color
        && colorStatusItemForCurrentTaskProject(*HelperPreferences::sharedInstance()))
        status.statusItemTitleColor = running->project->color;
    return status;
}

void StatusItemInfoProvider::updateStatusItem(std::shared_ptr<kit::StatusItem> const& statusItem,
    std::shared_ptr<kit::MenuItem> const& productivityScoreMenuItem, std::shared_ptr<kit::MenuItem> const& taskInfoMenuItem)
{
    auto now = kit::Date::now();
    auto status = currentStatus(now);
    if (statusItem) {
        auto const& button = statusItem->button();
        button->setImage(status.statusItemImage);
        std::optional<kit::AttributedString> coloured;
        if (status.statusItemTitleColor) {
            if (auto color = kit::Color::fromHex(*status.statusItemTitleColor)) {
                kit::TextAttributes attributes;
                attributes.foregroundColor = *color;
                coloured = kit::AttributedString(status.statusItemTitle, attributes);
            }
        }
        button->setAttributedTitle(coloured);
        if (!coloured)
            button->setTitle(status.statusItemTitle);
    }
    if (productivityScoreMenuItem)
        productivityScoreMenuItem->setTitle(status.productivityScoreTitle);
    if (taskInfoMenuItem)
        taskInfoMenuItem->setTitle(status.taskInfoTitle);
    scheduleNextRedraw(now);
}

void StatusItemInfoProvider::scheduleNextRedraw(kit::Date now)
{
    if (m_redrawTimer) {
        m_redrawTimer->invalidate();
        m_redrawTimer.reset();
    }
    auto manager = runningTimerManager();
    auto elapsed = manager ? manager->runningDuration(now) : std::nullopt;
    if (!elapsed)
        return;
    // The title shows whole minutes: redraw when the next one begins.
    double untilNextMinute = 60 - std::fmod(*elapsed, 60);
    m_redrawTimer = kit::Timer::scheduled(untilNextMinute, kit::Timer::Repeats::No, [weak = weak_from_this()](kit::Timer&) {
        if (auto self = weak.lock())
            self->dispatchStatusUpdateRequest();
    });
}

void StatusItemInfoProvider::dispatchStatusUpdateRequest(std::function<void()> completion)
{
    {
        std::lock_guard lock(m_mutex);
        if (completion)
            m_completions.push_back(std::move(completion));
        if (m_updatePending)
            return;
        m_updatePending = true;
    }
    kit::MainQueue::async([weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self)
            return;
        std::vector<std::function<void()>> completions;
        {
            std::lock_guard lock(self->m_mutex);
            self->m_updatePending = false;
            completions.swap(self->m_completions);
        }
        if (auto presenter = self->presenter())
            presenter->updateStatusItemProperties();
        for (auto const& done : completions)
            done();
    });
}

void StatusItemInfoProvider::setStatusItemHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
}

std::string StatusItemInfoProvider::syncStatusTitle() const
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    auto syncManager = wrapper ? wrapper->syncManager() : nullptr;
    if (!syncManager)
        return kit::localized("Sync unavailable", "Sync status line when there is no database.");
    if (syncManager->isSyncing())
        return kit::localized("Syncing…", "Sync status line during a sync.");
    if (auto error = syncManager->lastSyncError())
        return kit::localizedFormat(kit::localized("Sync failed: %@", "Sync status line after a failed sync."), *error);
    auto date = syncManager->lastSyncDate();
    if (!date)
        return kit::localized("Not synced yet", "Sync status line before the first sync.");
    kit::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate("jmm");
    return kit::localizedFormat(kit::localized("Last synced at %@", "Sync status line with the time of the last sync."),
        formatter.string(*date));
}

void StatusItemInfoProvider::prepareSyncStatusMenuItem(std::shared_ptr<kit::MenuItem> const& item)
{
    auto title = syncStatusTitle();
    if (item)
        item->setTitle(title);
    if (auto presenter = this->presenter())
        presenter->updateSyncStatusItemWithTitle(title);
}

namespace {

StatusItemInfoProvider::SyncState currentSyncState(SyncManager const& syncManager)
{
    using State = StatusItemInfoProvider::SyncState;
    auto const& coordinator = syncManager.syncCoordinator();
    auto availability = coordinator ? coordinator->getAvailability() : kit::Result<SyncCoordinator::Availability>(kit::Error("no account"));
    // An account that cannot be read is treated as signed out: nothing is claimed about it.
    if (!availability || *availability == SyncCoordinator::Availability::notLoggedIn)
        return State::notLoggedIn;
    if (*availability == SyncCoordinator::Availability::accessExpired)
        return State::accessExpired;
    if (syncManager.isSyncing())
        return State::syncing;
    if (syncManager.lastSyncError())
        return State::failed;
    return State::upToDate;
}

std::string dateAndTime(kit::Date date)
{
    kit::DateFormatter formatter;
    formatter.setLocalizedDateFormatFromTemplate("yMMMdjmm");
    return formatter.string(date);
}

}

std::optional<std::string> StatusItemInfoProvider::syncStatusDescription(std::shared_ptr<SyncManager> const& syncManager,
    std::optional<SyncState> state, LastSuccessfulSync lastSuccessfulSync)
{
    if (!syncManager)
        return std::nullopt;
    auto described = state.value_or(currentSyncState(*syncManager));
    auto lastSuccess = syncManager->lastSuccessfulSyncDate();
    bool includeLastSuccess = lastSuccessfulSync == LastSuccessfulSync::included;
    // The state's own sentence; an up-to-date state with its date says it by the date alone.
    std::optional<std::string> text;
    switch (described) {
    case SyncState::notLoggedIn:
        return std::nullopt;
    case SyncState::accessExpired:
        text = kit::localized("Your sync access has ended.", "Sync status when the account's sync access has ended.");
        break;
    case SyncState::syncing:
        text = kit::localized("Syncing…", "Sync status line during a sync.");
        break;
    case SyncState::failed:
        if (auto error = syncManager->lastSyncError())
            text = kit::localizedFormat(kit::localized("Sync failed: %@", "Sync status line after a failed sync."), *error);
        else
            text = kit::localized("The last sync failed.", "Sync status after a failed sync without a reason.");
        break;
    case SyncState::upToDate:
        if (!lastSuccess)
            return kit::localized("Not synced yet", "Sync status line before the first sync.");
        if (!includeLastSuccess)
            return kit::localized("Up to date.", "Sync status after a successful sync.");
        break;
    }
    if (!includeLastSuccess)
        return text;
    auto line = lastSuccess
        ? kit::localizedFormat(kit::localized("Last successful sync: %@", "Sync status with the date and time of the last successful sync."),
              dateAndTime(*lastSuccess))
        : kit::localized("No sync has succeeded yet.", "Sync status line when no sync has succeeded.");
    return text ? *text + "\n" + line : line;
}

void StatusItemInfoProvider::getSyncStatusDescription(std::optional<SyncState> state, LastSuccessfulSync lastSuccessfulSync,
    std::function<void(std::optional<std::string>)> completion)
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    auto syncManager = wrapper ? wrapper->syncManager() : nullptr;
    kit::DispatchQueue::global(kit::QualityOfService::UserInitiated)
        .async([syncManager, state, lastSuccessfulSync, completion = std::move(completion)]() mutable {
            auto description = syncStatusDescription(syncManager, state, lastSuccessfulSync);
            kit::MainQueue::async([completion = std::move(completion), description = std::move(description)] {
                if (completion)
                    completion(description);
            });
        });
}

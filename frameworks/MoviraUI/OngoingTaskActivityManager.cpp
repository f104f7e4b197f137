#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"

#include <algorithm>
#include <atomic>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/UserNotificationCenter.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "frameworks/MoviraUI/StartTaskActivityNotification.h"
#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/RunLoop.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/TextField.h"

namespace {

// A timer is kept however short it ran.
constexpr bool kPreventTooShortDurations = false;
// Each stopped timer gets a notification of its own; earlier ones stay.
constexpr bool kRemoveExistingNotifications = false;

constexpr auto kStoppedNotificationIdentifier = "OngoingTaskActivityManager.timerStopped";

std::string nextPosterIdentity()
{
    static std::atomic<int> counter { 0 };
    return std::to_string(kit::ProcessInfo::processIdentifier()) + ":" + std::to_string(++counter);
}

std::optional<std::int64_t> storedRunningID()
{
    return HelperPreferences::sharedInstance()->getInt(OngoingTaskActivityManager::kRunningTaskActivityIDKey);
}

void storeRunningID(std::optional<std::int64_t> id)
{
    auto preferences = HelperPreferences::sharedInstance();
    if (id)
        preferences->setInt(*id, OngoingTaskActivityManager::kRunningTaskActivityIDKey);
    else
        preferences->removeObject(OngoingTaskActivityManager::kRunningTaskActivityIDKey);
}

// Runs `work` on the main thread: at once there, else queued with the manager held weakly.
void onMainThread(std::weak_ptr<OngoingTaskActivityManager> weak, std::function<void(OngoingTaskActivityManager&)> work)
{
    if (kit::isMainThread()) {
        if (auto self = weak.lock())
            work(*self);
        return;
    }
    kit::MainQueue::async([weak = std::move(weak), work = std::move(work)] {
        if (auto self = weak.lock())
            work(*self);
    });
}

}

std::shared_ptr<OngoingTaskActivityManager> OngoingTaskActivityManager::create(std::shared_ptr<PotentiallyMutableDatabase> db,
    Mode mode)
{
    auto manager = std::make_shared<OngoingTaskActivityManager>(Private(), std::move(db), mode);
    manager->reload();
    manager->observeNotifications();
    return manager;
}

OngoingTaskActivityManager::OngoingTaskActivityManager(Private, std::shared_ptr<PotentiallyMutableDatabase> db, Mode mode)
    : m_db(std::move(db))
    , m_mode(mode)
    , m_posterIdentity(nextPosterIdentity())
{
    KIT_ASSERT(m_db, "a running-timer manager needs a database");
}

OngoingTaskActivityManager::~OngoingTaskActivityManager() = default;

void OngoingTaskActivityManager::observeNotifications()
{
    auto& center = kit::DistributedNotificationCenter::defaultCenter();
    std::weak_ptr<OngoingTaskActivityManager> weak = weak_from_this();
    center.addObserver(OngoingTaskActivityManagerUpdatedNotification::kNotificationName,
        [weak](kit::Notification const& notification) {
            auto update = OngoingTaskActivityManagerUpdatedNotification::fromNotification(notification);
            if (!update)
                return;
            onMainThread(weak, [poster = update->poster](OngoingTaskActivityManager& self) {
                if (poster != self.m_posterIdentity)
                    self.reload();
            });
        }).disposedBy(m_disposeBag);
    if (m_mode != Mode::tracker)
        return;
    center.addObserver(StopOngoingActivityNotification::kNotificationName,
        [weak](kit::Notification const&) { onMainThread(weak, [](OngoingTaskActivityManager& self) { self.stopRequested(); }); }).disposedBy(m_disposeBag);
    center.addObserver(StartTaskActivityNotification::kNotificationName,
        [weak](kit::Notification const& notification) {
            auto request = StartTaskActivityNotification::fromNotification(notification);
            if (!request) {
                kit::logWarning("A request to start a timer was dropped: its fields have the wrong types.");
                return;
            }
            onMainThread(weak, [request = *request](OngoingTaskActivityManager& self) { self.startRequested(request); });
        }).disposedBy(m_disposeBag);
}

void OngoingTaskActivityManager::startRequested(StartTaskActivityNotification const& request)
{
    kit::logInfo("Another program asked to start a timer.");
    TaskActivityDescriptor descriptor;
    descriptor.start = kit::Date::now().withoutFractionalSeconds();
    descriptor.title = request.title;
    descriptor.notes = request.notes;
    descriptor.projectID = request.projectID;
    (void)startTaskActivity(descriptor);
}

void OngoingTaskActivityManager::stopRequested()
{
    kit::logInfo("The running timer was asked to stop by another program.");
    stopRunningActivityWithShowNotification(StopNotification::Hidden, StopCause::Manual);
}

std::optional<OngoingTaskActivityInfo> OngoingTaskActivityManager::readRunning() const
{
    auto id = storedRunningID();
    if (!id)
        return std::nullopt;
    auto entry = TaskActivity::fetch(*m_db, *id, TaskActivity::IncludeDeleted::No);
    if (!entry) {
        // A failed read says nothing about the timer: keep what was known.
        kit::logError("The running timer could not be read: {}", entry.error().message);
        return m_running;
    }
    // An entry that was deleted, or given an end, is not running any more.
    if (!entry->has_value() || (**entry).end != (**entry).start)
        return std::nullopt;
    OngoingTaskActivityInfo info { **entry, std::nullopt };
    if (info.taskActivity.projectID) {
        auto project = Project::fetch(*m_db, *info.taskActivity.projectID);
        if (project)
            info.project = *project;
    }
    return info;
}

bool OngoingTaskActivityManager::reload()
{
    auto running = readRunning();
    // Only the owner of the timer tidies a name that no longer points at a running entry.
    if (m_mode == Mode::tracker && !running && storedRunningID())
        storeRunningID(std::nullopt);
    if (running == m_running)
        return false;
    m_running = std::move(running);
    return true;
}

std::optional<TaskActivity> OngoingTaskActivityManager::latestRunningActivity() const
{
    if (!m_running)
        return std::nullopt;
    return m_running->taskActivity;
}

std::optional<TaskActivity> OngoingTaskActivityManager::latestActivity() const
{
    auto latest = TaskActivity::fetchLatest(*m_db, TaskActivity::IncludeDeleted::No);
    if (!latest) {
        kit::logError("The latest time entry could not be read: {}", latest.error().message);
        return std::nullopt;
    }
    return *latest;
}

std::optional<double> OngoingTaskActivityManager::runningDuration(kit::Date now) const
{
    if (!m_running)
        return std::nullopt;
    return std::max(0.0, now.timeIntervalSince(m_running->taskActivity.start));
}

kit::Result<TaskActivity> OngoingTaskActivityManager::startTaskActivity(TaskActivityDescriptor const& descriptor)
{
    if (m_mode != Mode::tracker)
        return kit::Error("Timers are started by the tracker.");
    reload();
    if (m_running && !stopRunning(descriptor.start))
        return kit::Error("The running timer could not be stopped, so no new timer was started.");

    TaskActivityDescriptor timer = descriptor;
    timer.end = timer.start;
    std::optional<TaskActivity> started;
    kit::Error failure("The timer could not be started.");
    bool applied = m_db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
        auto created = timer.createTaskActivity(mutator, kPreventTooShortDurations);
        if (!created) {
            failure = created.error();
            return created.error();
        }
        started = *created;
        return {};
    });
    if (!applied || !started)
        return failure;

    storeRunningID(started->id);
    m_running = readRunning();
    if (!m_running)
        m_running = OngoingTaskActivityInfo { *started, std::nullopt };
    AnalyticsWrapper::logEvent(kStartEvent,
        AnalyticsWrapper::Attributes { { "hasTitle", started->title.has_value() }, { "hasProject", started->projectID.has_value() } });
    postUpdate();
    return *started;
}

std::optional<TaskActivity> OngoingTaskActivityManager::stopRunning(kit::Date at)
{
    if (!m_running)
        return std::nullopt;
    TaskActivity const entry = m_running->taskActivity;
    auto descriptor = TaskActivityDescriptor::fromTaskActivity(entry);
    descriptor.end = std::max(at, entry.start);
    std::optional<TaskActivity> stopped;
    bool applied = m_db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
        auto updated = descriptor.updateExistingTaskActivity(mutator, entry, kPreventTooShortDurations);
        if (!updated)
            return updated.error();
        stopped = *updated;
        return {};
    });
    if (!applied || !stopped)
        return std::nullopt;
    storeRunningID(std::nullopt);
    m_running.reset();
    return stopped;
}

std::optional<TaskActivity> OngoingTaskActivityManager::stopRunningActivityWithShowNotification(StopNotification notification,
    StopCause cause)
{
    if (m_mode != Mode::tracker) {
        if (!m_running)
            return std::nullopt;
        auto request = StopOngoingActivityNotification().makeNotification();
        if (request)
            kit::DistributedNotificationCenter::defaultCenter().post(*request);
        return std::nullopt;
    }
    reload();
    auto stopped = stopRunning(kit::Date::now().withoutFractionalSeconds());
    if (!stopped)
        return std::nullopt;
    AnalyticsWrapper::logEvent(kStopEvent,
        AnalyticsWrapper::Attributes { { "autoStopped", cause == StopCause::AutoStopped },
            { "showNotification", notification == StopNotification::Shown },
            { "duration", AnalyticsWrapper::roundNumberToLogScale(stopped->duration()) } });
    postUpdate();
    if (notification == StopNotification::Shown)
        notifyStopped(*stopped, cause);
    return stopped;
}

void OngoingTaskActivityManager::notifyStopped(TaskActivity const& entry, StopCause cause)
{
    UserNotification notification;
    notification.identifier = kStoppedNotificationIdentifier;
    notification.title = cause == StopCause::AutoStopped
        ? kit::localized("Timer stopped while you were away", "Title of the notification when the timer was stopped automatically.")
        : kit::localized("Timer stopped", "Title of the notification when the timer was stopped.");
    auto title = entry.title.value_or(kit::localized("Untitled timer", "Name of a timer without a title in the stop notification."));
    notification.body = kit::localizedFormat(kit::localized("%@ (%@)", "Body of the timer-stopped notification: title and duration."),
        title, DurationFormatter::abbreviated.format(entry.duration()));
    UserNotificationCenter::sharedInstance().withNotificationPermission([notification](bool permitted) {
        if (permitted)
            UserNotificationCenter::sharedInstance().deliver(notification, kRemoveExistingNotifications);
    });
}

void OngoingTaskActivityManager::postUpdate()
{
    OngoingTaskActivityManagerUpdatedNotification update;
    if (m_running)
        update.runningTaskActivityID = m_running->taskActivity.id;
    update.poster = m_posterIdentity;
    auto notification = update.makeNotification();
    if (!notification) {
        kit::logError("The change of the running timer could not be announced: {}", notification.error().message);
        return;
    }
    kit::DistributedNotificationCenter::defaultCenter().post(*notification);
}

std::shared_ptr<AddOrEditTaskActivityController> OngoingTaskActivityManager::showEditorToStartTaskActivity()
{
    if (m_mode != Mode::tracker) {
        kit::logWarning("Timers are started from the tracker; the start-timer editor is not shown here.");
        return nullptr;
    }
    reload();
    auto editor = AddOrEditTaskActivityController::create(m_db);
    if (m_running)
        editor->headingLabel()->setStringValue(kit::localized("Switch Timer", "Heading of the editor that starts a new timer while one runs."));
    editor->configureForStartingTaskActivity();
    if (ongoingTaskActivityManagerSuggestPreviousProjectIDByDefault(*HelperPreferences::sharedInstance())) {
        if (auto latest = latestActivity())
            editor->setSelectedProjectID(latest->projectID);
    }
    editor->setSaveHandler([weak = weak_from_this()](TaskActivityDescriptor const& descriptor) {
        if (auto self = weak.lock())
            (void)self->startTaskActivity(descriptor);
    });
    presentEditorInPopoverSubstituteWindow(editor, kit::PopoverSubstituteWindow::Focus::Obtain, kit::PopoverSubstituteWindow::Placement::NearPointer);
    return editor;
}

std::shared_ptr<AddOrEditTaskActivityController> OngoingTaskActivityManager::editRunningOrLatestTask()
{
    reload();
    if (m_running)
        return editTaskActivity(m_running->taskActivity, kit::PopoverSubstituteWindow::Placement::Centered);
    if (auto latest = latestActivity())
        return editTaskActivity(*latest, kit::PopoverSubstituteWindow::Placement::Centered);
    return nullptr;
}

void OngoingTaskActivityManager::updateEditRunningOrLatestTaskMenuItem(kit::MenuItem& item) const
{
    if (m_running) {
        item.setTitle(kit::localized("Edit Running Timer…", "Menu item that edits the running timer."));
        item.setHidden(false);
        return;
    }
    item.setTitle(kit::localized("Edit Latest Time Entry…", "Menu item that edits the latest time entry."));
    item.setHidden(!latestActivity().has_value());
}

std::shared_ptr<AddOrEditTaskActivityController> OngoingTaskActivityManager::editTaskActivity(TaskActivity const& entry,
    kit::PopoverSubstituteWindow::Placement placement)
{
    bool isRunning = m_running && m_running->taskActivity.id == entry.id;
    auto editor = AddOrEditTaskActivityController::create(m_db);
    editor->configureForEditing(entry, isRunning);
    editor->setSaveHandler([weak = weak_from_this(), entry](TaskActivityDescriptor const& descriptor) {
        if (auto self = weak.lock())
            self->applyEdit(entry, descriptor);
    });
    presentEditorInPopoverSubstituteWindow(editor, kit::PopoverSubstituteWindow::Focus::Obtain, placement);
    return editor;
}

void OngoingTaskActivityManager::applyEdit(TaskActivity const& entry, TaskActivityDescriptor const& descriptor)
{
    bool wasRunning = m_running && m_running->taskActivity.id == entry.id;
    bool applied = m_db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& mutator) -> kit::Status {
        auto updated = descriptor.updateExistingTaskActivity(mutator, entry, wasRunning);
        if (!updated)
            return updated.error();
        return {};
    });
    if (!applied)
        return;
    reload();
    postUpdate();
}

#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/OngoingTaskActivityInfo.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"
#include "kit/ui/PopoverSubstituteWindow.h"

class AddOrEditTaskActivityController;
class PotentiallyMutableDatabase;
struct StartTaskActivityNotification;

namespace kit {
class MenuItem;
}

// The running timer. A timer is a time entry in the database that ends where it starts while it
// runs; the tracker's settings name it under kRunningTaskActivityIDKey, and stopping gives it its
// end. Both live on disk, so a timer survives a restart of the tracker, and an entry whose end
// has moved is no longer running even when the name was left behind by a crash.
//
// The tracker owns the timer (Mode::tracker): it starts, stops and edits it, posts
// OngoingTaskActivityManagerUpdatedNotification on the distributed centre after every change, and
// stops the timer when the main program posts StopOngoingActivityNotification. The main program's
// window keeps a manager of its own (Mode::observer) that reads the timer and follows those
// notifications; asked to stop, it sends the stop request instead, and the main program's start
// requests (StartTaskActivityNotification) start the tracker's timer. Main thread.
class OngoingTaskActivityManager : public std::enable_shared_from_this<OngoingTaskActivityManager> {
    struct Private {
        explicit Private() = default;
    };

public:
    enum class Mode : int {
        tracker = 0,
        observer = 1,
    };

    // Posted on the default (local) centre to ask the tracker to show the start-timer editor; it
    // starts nothing by itself.
    static constexpr auto kStartTaskRequestedNotification = "OngoingTaskActivityManager.startTaskRequestedNotification";
    static std::string startTaskRequestedNotification() { return kStartTaskRequestedNotification; }
    // The tracker's setting (integer) that names the running time entry.
    static constexpr auto kRunningTaskActivityIDKey = "OngoingTaskActivityManager_runningTaskActivityID";
    static constexpr auto kStartEvent = "OngoingTaskActivityManager.startTaskActivity";
    static constexpr auto kStopEvent = "OngoingTaskActivityManager.stopRunningActivity";

    static std::shared_ptr<OngoingTaskActivityManager> create(std::shared_ptr<PotentiallyMutableDatabase> db, Mode mode);
    OngoingTaskActivityManager(Private, std::shared_ptr<PotentiallyMutableDatabase> db, Mode mode);
    ~OngoingTaskActivityManager();
    OngoingTaskActivityManager(OngoingTaskActivityManager const&) = delete;
    OngoingTaskActivityManager& operator=(OngoingTaskActivityManager const&) = delete;

    Mode mode() const { return m_mode; }
    std::shared_ptr<PotentiallyMutableDatabase> const& db() const { return m_db; }

    // The running timer as last read; none when no timer runs.
    std::optional<OngoingTaskActivityInfo> const& runningTaskActivityInfo() const { return m_running; }
    bool hasRunningActivity() const { return m_running.has_value(); }
    std::optional<TaskActivity> latestRunningActivity() const;
    // The newest undeleted time entry, running or not, read now; none when there is none or the
    // read fails.
    std::optional<TaskActivity> latestActivity() const;
    // How long the timer has run at `now`.
    std::optional<double> runningDuration(kit::Date now) const;

    // Starts a timer with the descriptor's title, notes, project and provenance at its start
    // (the descriptor's end is not used). A timer that runs already is stopped at that moment
    // first. Errors (also a failed write) are presented and given back.
    kit::Result<TaskActivity> startTaskActivity(TaskActivityDescriptor const& descriptor);
    // Whether a user notification tells the user that the timer stopped.
    enum class StopNotification { Hidden, Shown };
    // Why the timer stops: the user asked, or the user was away.
    enum class StopCause { Manual, AutoStopped };
    // Stops the running timer now and gives the stopped entry; none when no timer ran. A shown
    // notification says so when the timer was auto-stopped. An observer sends
    // StopOngoingActivityNotification and gives none.
    std::optional<TaskActivity> stopRunningActivityWithShowNotification(StopNotification notification, StopCause cause);

    // The editor that starts a timer ("Switch Timer" while one runs), in a window of its own.
    std::shared_ptr<AddOrEditTaskActivityController> showEditorToStartTaskActivity();
    // The editor for the running timer, or else for the latest time entry; none when there is
    // no time entry at all.
    std::shared_ptr<AddOrEditTaskActivityController> editRunningOrLatestTask();
    // Titles the status menu's edit item after what editRunningOrLatestTask would edit, and
    // hides it when there is nothing to edit.
    void updateEditRunningOrLatestTaskMenuItem(kit::MenuItem& item) const;
    // The editor for one time entry, centred or at the pointer. Saving applies the change; when
    // the entry is the running timer it keeps running.
    std::shared_ptr<AddOrEditTaskActivityController> editTaskActivity(TaskActivity const& entry,
        kit::PopoverSubstituteWindow::Placement placement);

    // Reads the timer from the settings and the database again; gives whether it changed.
    bool reload();

private:
    void observeNotifications();
    void stopRequested();
    void startRequested(StartTaskActivityNotification const& request);
    std::optional<OngoingTaskActivityInfo> readRunning() const;
    std::optional<TaskActivity> stopRunning(kit::Date at);
    void applyEdit(TaskActivity const& entry, TaskActivityDescriptor const& descriptor);
    void postUpdate();
    void notifyStopped(TaskActivity const& entry, StopCause cause);

    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    Mode m_mode;
    std::string m_posterIdentity;
    std::optional<OngoingTaskActivityInfo> m_running;
    kit::DisposeBag m_disposeBag;
};

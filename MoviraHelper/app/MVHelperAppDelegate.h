#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "MoviraHelper/app/StatusMenuController.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/FileSystemEventWatcher.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Process.h"
#include "kit/foundation/Result.h"
#include "kit/ui/Application.h"
#include "kit/ui/Menu.h"
#include "kit/ui/UserInterfaceValidation.h"

class ActivityCapture;
class ShortcutBinder;

namespace kit {
class MenuItem;
class StatusItem;
class Timer;
}

// The tracker's application delegate, made by the main menu nib together with the status menu.
// Its awakeFromNib starts the whole tracker, one named step after the other (settings,
// diagnostic switches, the two start-up questions, the status item, the tracking loop's wiring,
// the watcher of the program's own folder, the shortcut, the database and the timers). It owns
// the capture that answers the loop and the controller of the status item and menu, answers
// the menu's actions, pauses and resumes tracking, relaunches the program after an update and
// lets the loop flush before the program ends. It lives for the whole run; everything it
// observes ends with it.
class MVHelperAppDelegate final : public kit::Object,
                                  public kit::ApplicationDelegate,
                                  public kit::MenuItemValidation,
                                  public kit::FileSystemEventWatcherListener {
public:
    // Settings of the tracker's standard defaults.
    static constexpr auto kDontAskToLaunchAtLoginKey = "dontAskToLaunchAtLogin";
    static constexpr auto kDontNotifyAboutDisabledAccessibilityAPIKey = "dontNotifyAboutDisabledAccessibilityAPI";
    static constexpr auto kInitialSyncDelayKey = "initialSyncDelay";
    static constexpr auto kDisableUpdateCheckAtLaunchKey = "MVHelperAppDelegate_disableUpdateCheckAtLaunch";
    static constexpr auto kRelaunchIntervalKey = "MVHelperAppDelegate_relaunchInterval";
    static constexpr auto kShouldQuitHelperFromMenuItemKey = "shouldQuitHelperFromMenuItem";
    static constexpr auto kLastManualQuitsKey = "MVHelperAppDelegate_lastManualQuits";
    static constexpr auto kLastSelfRelaunchAtKey = "lastSelfRelaunchAt";

    static constexpr auto kDumpApplicationWindowsSwitch = "--dumpApplicationWindows";
    static constexpr auto kDumpApplicationIconSwitch = "--dumpApplicationIcon";
    static constexpr auto kAppleInterfaceThemeChangedNotification = "AppleInterfaceThemeChangedNotification";

    // Usage events.
    static constexpr auto kStartTaskEvent = "Parvex.UserInteraction.startTask";
    static constexpr auto kRelaunchForUpdateEvent = "MVHelperAppDelegate.relaunchForUpdate";

    // Delays of the start-up timers, in seconds.
    static constexpr double kDefaultInitialSyncDelay = 15.0;
    static constexpr double kInitialSyncRequestDelay = 0.1;
    static constexpr double kAutomaticBackupDelay = 270.0;
    static constexpr double kAccessibilityCheckDelay = 300.0;
    static constexpr double kUpdateCheckDelay = 10.0;
    static constexpr double kPeriodicRelaunchDelay = 5.0;
    // The longest the loop may take to flush and sync before the program ends anyway.
    static constexpr double kTerminateReplyTimeout = 5.0;
    static constexpr double kRelaunchDelay = 15.0;
    static constexpr long kMaximumRememberedManualQuits = 5;

    // The script that starts the program again once this process has ended: $1 is this
    // process, $2 the delay in seconds, $3 the executable. Values reach it only as arguments.
    static constexpr auto kRelaunchScript
        = "(while /bin/kill -0 \"$1\" >/dev/null 2>&1; do /bin/sleep 1; done; /bin/sleep \"$2\"; exec \"$3\") </dev/null &";

    static std::shared_ptr<MVHelperAppDelegate> create();
    MVHelperAppDelegate();
    ~MVHelperAppDelegate() override;

    // Outlets, connected by the nib; the status menu controller shows them.
    std::shared_ptr<kit::Menu> const& statusMenu() const { return m_statusMenuController->statusMenu(); }
    void setStatusMenu(std::shared_ptr<kit::Menu> menu) { m_statusMenuController->setStatusMenu(std::move(menu)); }
    std::shared_ptr<kit::MenuItem> const& productivityScoreMenuItem() const { return m_statusMenuController->productivityScoreMenuItem(); }
    void setProductivityScoreMenuItem(std::shared_ptr<kit::MenuItem> item) { m_statusMenuController->setProductivityScoreMenuItem(std::move(item)); }
    std::shared_ptr<kit::MenuItem> const& syncStatusMenuItem() const { return m_statusMenuController->syncStatusMenuItem(); }
    void setSyncStatusMenuItem(std::shared_ptr<kit::MenuItem> item) { m_statusMenuController->setSyncStatusMenuItem(std::move(item)); }
    std::shared_ptr<kit::MenuItem> const& taskStatusMenuItem() const { return m_statusMenuController->taskStatusMenuItem(); }
    void setTaskStatusMenuItem(std::shared_ptr<kit::MenuItem> item) { m_statusMenuController->setTaskStatusMenuItem(std::move(item)); }

    std::shared_ptr<kit::StatusItem> const& statusItem() const { return m_statusMenuController->statusItem(); }
    std::shared_ptr<kit::Timer> const& resumeTrackingTimer() const { return m_resumeTrackingTimer; }
    // When the pending resume timer fires; none without one.
    std::optional<kit::Date> resumeTrackingFireDate() const;
    std::optional<kit::Date> lastEffectiveAppearanceChangeDispatched() const
    {
        return m_statusMenuController->lastEffectiveAppearanceChangeDispatched();
    }
    std::shared_ptr<ShortcutBinder> const& editTaskShortcutBinder() const { return m_editTaskShortcutBinder; }
    // The loop's extractor and the presenter of the status item and menu.
    std::shared_ptr<ActivityCapture> const& capture() const { return m_capture; }
    std::shared_ptr<StatusMenuController> const& statusMenuController() const { return m_statusMenuController; }

    // Start-up.
    void awakeFromNib() override;
    // Answers a diagnostic switch of the command line (the program path first): the exit status
    // when one was given, none when start-up goes on.
    static std::optional<int> performDiagnosticSwitches(std::vector<std::string> const& arguments);

    // kit::ApplicationDelegate
    void applicationDidFinishLaunching(kit::Notification const& notification) override;
    kit::TerminateReply applicationShouldTerminate(kit::Application& application) override;
    void applicationWillTerminate(kit::Notification const& notification) override;
    void flushAndSyncFinished();

    void checkForAccessibilitySuccess();

    // Restarts the program after the delay (the loop asks for it through the capture).
    void relaunchWithDelay(double seconds);

    // The status item, as the system asks the delegate about it; the controller answers.
    void updateStatusItemTransparency() { m_statusMenuController->updateStatusItemTransparency(); }
    void updateStatusItemProperties() { m_statusMenuController->updateStatusItemProperties(); }
    void updateSyncStatusItemWithTitle(std::optional<std::string> const& title)
    {
        m_statusMenuController->updateSyncStatusItemWithTitle(title);
    }
    void updateStatusItemVisibility() { m_statusMenuController->updateStatusItemVisibility(); }
    static bool shouldShowSyncStatusItem() { return StatusMenuController::shouldShowSyncStatusItem(); }
    void activeSpaceChanged() { m_statusMenuController->activeSpaceChanged(); }

    // Menu actions; each is also registered under its name in TrackerActions.
    void startMainApplication(std::shared_ptr<kit::Object> const& sender);
    void startTask(std::shared_ptr<kit::Object> const& sender);
    void stopTask(std::shared_ptr<kit::Object> const& sender);
    void editRunningOrLatestTask(std::shared_ptr<kit::Object> const& sender);
    void toggleAutomaticLaunch(std::shared_ptr<kit::Object> const& sender);
    void toggleAskAfterIdle(std::shared_ptr<kit::Object> const& sender);
    void askToQuit(std::shared_ptr<kit::Object> const& sender);
    void logQuitEvent();

    // The items' target validates them through the status menu controller.
    bool validateMenuItem(kit::MenuItem& item) override { return m_statusMenuController->validateMenuItem(item); }

    // The start-task shortcut and the edit shortcut (with Shift), bound anew on each call.
    void updateStartTaskShortcut();

    // Pausing and resuming.
    void setShouldTrack(bool shouldTrack);
    void toggleTracking(std::shared_ptr<kit::Object> const& sender);
    // The sender's tag gives the seconds.
    void pauseTrackingFor(std::shared_ptr<kit::Object> const& sender);
    // Pauses; a positive time ends the pause by a wall-clock timer, else it lasts until resumed.
    void pauseTrackingForTime(double seconds);
    void resumeTracking();

    // Relaunch after an update of the program's folder.
    void fileSystemEventWatcherDidReceiveEvent(kit::FileSystemEventWatcher& watcher, kit::FileSystemEvent const& event) override;
    void relaunch(std::shared_ptr<kit::Object> const& sender);
    // Whether a relaunch has been started (it happens once per process).
    bool isRelaunching() const { return m_relaunchStarted; }

    // Runs the relaunch script to the end of its foreground part; the default starts it with
    // kit::Process and waits. Tests put a recorder in its place.
    using RelaunchScriptRunner = std::function<kit::Status(kit::Process::Configuration const&)>;
    static void setRelaunchScriptRunnerForTesting(RelaunchScriptRunner runner);
    static kit::Process::Configuration relaunchScriptConfiguration(int processIdentifier, double delay,
        std::filesystem::path const& executable);
    // How the window dump waits before it reads; the default sleeps.
    static void setDiagnosticSleepForTesting(std::function<void(double seconds)> sleep);

private:
    void registerActions();

    // The start-up, one step each, in the order awakeFromNib runs them.
    void touchPreferenceStores();
    void activateLogging();
    void answerDiagnosticSwitches();
    void askToLaunchAtLogin();
    void askToEnableAccessibility();
    void setUpStatusItem();
    void observeStatusItem();
    void wireTrackingLoop();
    void presentStatusItem();
    void watchProgramFolder();
    void observeTimerRequests();
    void prepareDatabase();
    void searchForOtherRunningTrackers();
    void logLaunch();
    void armFirstSync();
    void armAutomaticBackup();
    void armAccessibilityCheck();
    void initializeHelperAndObserveTheme();
    void armUpdateCheckAndPeriodicRelaunch();

    void replyToTerminateRequest();

    std::shared_ptr<StatusMenuController> m_statusMenuController = StatusMenuController::create();
    std::shared_ptr<ActivityCapture> m_capture;
    std::shared_ptr<ShortcutBinder> m_editTaskShortcutBinder;
    std::optional<kit::Date> m_resumeTrackingFireDate;

    // The quit flow: started once, ended by the loop's flush notification or the time limit.
    bool m_shutdownStarted = false;
    bool m_loopIsFlushing = false;
    bool m_terminateReplyDue = false;
    bool m_relaunchForUpdateStarted = false;
    std::atomic<bool> m_relaunchStarted = false;

    // Observations and timers go first when the delegate goes.
    kit::DisposeBag m_flushFinishedObservation;
    kit::DisposeBag m_disposeBag;
    std::shared_ptr<kit::Timer> m_resumeTrackingTimer;
};

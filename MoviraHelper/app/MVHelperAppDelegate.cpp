#include "MoviraHelper/app/MVHelperAppDelegate.h"

#include <cstdlib>
#include <iostream>
#include <thread>

#include <fmt/format.h>

#include "MoviraHelper/app/AccessibilityDumper.h"
#include "MoviraHelper/app/IntegrationsPostSyncUpdater.h"
#include "MoviraHelper/app/ShortcutBinder.h"
#include "MoviraHelper/app/TrackerActions.h"
#include "MoviraHelper/calls/RunningCallDetector.h"
#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "MoviraHelper/capture/ActivityCapture.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraLegacy/MVStartupManager.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/FullStateReloadNotification.h"
#include "frameworks/MoviraUI/FakeShortcutTransformer.h"
#include "frameworks/MoviraUI/FakeShortcutWithExtraShiftTransformer.h"
#include "frameworks/MoviraUI/HelperHelper.h"
#include "frameworks/MoviraUI/Hint.h"
#include "frameworks/MoviraUI/InfoLogger.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/StatusItemInfoProvider.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "frameworks/MoviraUI/TaskActivityQuickStartProvider.h"
#include "frameworks/MoviraUI/URLHandler.h"
#include "frameworks/MoviraUI/UpdateHandler.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/Timer.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/ui/Alert.h"
#include "kit/ui/Button.h"
#include "kit/ui/MenuItem.h"

namespace {

constexpr auto kDumpFinishedMessage = "Dump finished; exiting.";
constexpr double kDumpWindowsDelay = 3.0;

std::shared_ptr<kit::UserDefaults> standardDefaults()
{
    return kit::UserDefaults::standard();
}

bool standardBool(char const* key)
{
    return standardDefaults()->boolForKey(key).value_or(false);
}

double standardNumber(char const* key)
{
    return standardDefaults()->doubleForKey(key).value_or(0);
}

bool isSuppressionOn(kit::Alert& alert)
{
    return alert.suppressionButton()->state() == kit::ControlStateValue::On;
}

MVHelperAppDelegate::RelaunchScriptRunner& relaunchScriptRunner()
{
    static MVHelperAppDelegate::RelaunchScriptRunner runner;
    return runner;
}

std::function<void(double)>& diagnosticSleep()
{
    static std::function<void(double)> sleep;
    return sleep;
}

kit::Status runRelaunchScript(kit::Process::Configuration const& configuration)
{
    if (auto const& runner = relaunchScriptRunner())
        return runner(configuration);
    auto launched = kit::Process::launch(configuration);
    if (!launched.ok())
        return launched.error();
    auto process = launched.value();
    process->waitUntilExit();
    if (process->terminationReason() != kit::Process::TerminationReason::Exit || process->terminationStatus() != 0)
        return kit::Error { fmt::format("the shell ended with status {}", process->terminationStatus().value_or(-1)) };
    return {};
}

}

std::shared_ptr<MVHelperAppDelegate> MVHelperAppDelegate::create()
{
    auto delegate = std::make_shared<MVHelperAppDelegate>();
    delegate->registerActions();
    std::weak_ptr<MVHelperAppDelegate> weak = delegate;
    delegate->m_capture = ActivityCapture::create([weak](double seconds) {
        if (auto self = weak.lock())
            self->relaunchWithDelay(seconds);
    });
    auto const& controller = delegate->m_statusMenuController;
    controller->timedPauseEnd = [weak] {
        auto self = weak.lock();
        return self ? self->resumeTrackingFireDate() : std::nullopt;
    };
    controller->onOpenWithOptionKey = [weak] {
        if (auto self = weak.lock())
            self->startMainApplication(nullptr);
    };
    return delegate;
}

MVHelperAppDelegate::MVHelperAppDelegate() = default;

MVHelperAppDelegate::~MVHelperAppDelegate() = default;

void MVHelperAppDelegate::registerActions()
{
    addAction(TrackerActions::kStartMainApplication, &MVHelperAppDelegate::startMainApplication);
    addAction(TrackerActions::kStartTask, &MVHelperAppDelegate::startTask);
    addAction(TrackerActions::kStopTask, &MVHelperAppDelegate::stopTask);
    addAction(TrackerActions::kEditRunningOrLatestTask, &MVHelperAppDelegate::editRunningOrLatestTask);
    addAction(TrackerActions::kToggleAutomaticLaunch, &MVHelperAppDelegate::toggleAutomaticLaunch);
    addAction(TrackerActions::kToggleAskAfterIdle, &MVHelperAppDelegate::toggleAskAfterIdle);
    addAction(TrackerActions::kAskToQuit, &MVHelperAppDelegate::askToQuit);
    addAction(TrackerActions::kToggleTracking, &MVHelperAppDelegate::toggleTracking);
    addAction(TrackerActions::kPauseTrackingFor, &MVHelperAppDelegate::pauseTrackingFor);
    addAction(TrackerActions::kRelaunch, &MVHelperAppDelegate::relaunch);
    // Items that only show information or hold a submenu.
    for (auto const* action : { TrackerActions::kTotalTimeSpentToday, TrackerActions::kShowCurrentTaskInfo, TrackerActions::kSyncStatus,
             TrackerActions::kPauseTrackingForContainer })
        addAction(action, [](std::shared_ptr<kit::Object> const&) { });
}

// MARK: Start-up

void MVHelperAppDelegate::awakeFromNib()
{
    KIT_ASSERT(kit::isMainThread(), "the tracker starts on the main thread");
    touchPreferenceStores();
    activateLogging();
    answerDiagnosticSwitches();
    askToLaunchAtLogin();
    askToEnableAccessibility();
    setUpStatusItem();
    observeStatusItem();
    wireTrackingLoop();
    presentStatusItem();
    watchProgramFolder();
    observeTimerRequests();
    updateStartTaskShortcut();
    prepareDatabase();
    searchForOtherRunningTrackers();
    logLaunch();
    armFirstSync();
    armAutomaticBackup();
    armAccessibilityCheck();
    initializeHelperAndObserveTheme();
    armUpdateCheckAndPeriodicRelaunch();
}

void MVHelperAppDelegate::touchPreferenceStores()
{
    MainAppPreferences::sharedInstance();
    HelperPreferences::sharedInstance();
}

void MVHelperAppDelegate::activateLogging()
{
    HelperHelper::activateLogging();
}

void MVHelperAppDelegate::answerDiagnosticSwitches()
{
    auto status = performDiagnosticSwitches(kit::ProcessInfo::arguments());
    if (!status)
        return;
    kit::logInfo("{}", kDumpFinishedMessage);
    std::cout.flush();
    std::exit(*status);
}

std::optional<int> MVHelperAppDelegate::performDiagnosticSwitches(std::vector<std::string> const& arguments)
{
    if (arguments.size() < 3)
        return std::nullopt;
    if (arguments[1] == kDumpApplicationWindowsSwitch) {
        // Gives the user a moment to bring the application's windows into the state to dump.
        if (auto const& sleep = diagnosticSleep())
            sleep(kDumpWindowsDelay);
        else
            std::this_thread::sleep_for(std::chrono::duration<double>(kDumpWindowsDelay));
        return AccessibilityDumper::dumpWindowsForApplicationWithBundleIdentifier(arguments[2]) ? 0 : 1;
    }
    if (arguments[1] == kDumpApplicationIconSwitch)
        return AccessibilityDumper::dumpIconForApplicationWithPossibleBundleIdentifier(arguments[2]) ? 0 : 1;
    return std::nullopt;
}

void MVHelperAppDelegate::askToLaunchAtLogin()
{
    if (MVStartupManager::shouldStartAtLogin() || !MainAppPreferences::sharedInstance()->onboardingHasCompleted()
        || standardBool(kDontAskToLaunchAtLoginKey))
        return;
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText(kit::localized("Would you like to have the Movira tracker app launch automatically at login?",
        "Start-up question about launching the tracker at login."));
    alert->setInformativeText(kit::localized("Movira can only track your activities while the tracker app is running.",
        "Explanation of the start-up question about launching the tracker at login."));
    alert->addButton(kit::localized("Launch at Login", "Button that makes the tracker start at login."));
    alert->addButton(kit::localized("Don't start automatically", "Button that leaves the tracker out of the login items."));
    alert->setShowsSuppressionButton(true);
    if (alert->runModal() == kit::kAlertFirstButtonReturn)
        MVStartupManager::setShouldStartAtLogin(true);
    if (isSuppressionOn(*alert))
        standardDefaults()->set(kDontAskToLaunchAtLoginKey, true);
}

void MVHelperAppDelegate::askToEnableAccessibility()
{
    if (MVHelper::accessibilityAvailable() || !MainAppPreferences::sharedInstance()->onboardingHasCompleted()
        || standardBool(kDontNotifyAboutDisabledAccessibilityAPIKey))
        return;
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText(kit::localized("To track your work, Movira needs permission to use your Mac’s Accessibility features.",
        "Start-up question when the tracker may not use the accessibility features."));
    alert->setInformativeText(kit::localized(
        "Would you like to launch System Settings so that you can enable \"Movira Tracker\" in the Accessibility list?",
        "Explanation of the start-up question about the accessibility permission."));
    alert->addButton(kit::localized("Open System Settings", "Button that opens the accessibility settings."));
    alert->addButton(kit::localized("Continue Anyway", "Button that starts the tracker without the accessibility permission."));
    alert->setShowsSuppressionButton(true);
    if (alert->runModal() == kit::kAlertFirstButtonReturn)
        MVHelper::openAccessibilityPreferencePane();
    if (isSuppressionOn(*alert))
        standardDefaults()->set(kDontNotifyAboutDisabledAccessibilityAPIKey, true);
}

void MVHelperAppDelegate::setUpStatusItem()
{
    m_statusMenuController->setUpStatusItem();
}

void MVHelperAppDelegate::observeStatusItem()
{
    m_statusMenuController->observeStatusItem();
}

void MVHelperAppDelegate::wireTrackingLoop()
{
    auto logger = InfoLogger::sharedInstance();
    logger->setPresenter(std::weak_ptr<InfoLoggerPresenter>(m_statusMenuController));
    logger->setInfoExtractor(std::weak_ptr<InfoLoggerExtractor>(m_capture));
    logger->setCallDetector(std::weak_ptr<InfoLoggerCallDetector>(RunningCallDetector::sharedInstance()));
    logger->setShouldTrack(true);
    // The capture tells the user once when it switches on another program's accessibility.
    setAdvancedAccessibilityHintHandler([] { Hint::advancedAccessibilityTrackingEnabled().enqueueForNotification(); });
}

void MVHelperAppDelegate::presentStatusItem()
{
    StatusItemInfoProvider::sharedInstance()->setPresenter(std::weak_ptr<StatusItemPresenter>(m_statusMenuController));
    updateStatusItemTransparency();
    updateStatusItemProperties();
}

void MVHelperAppDelegate::watchProgramFolder()
{
    auto executable = kit::Bundle::main().executablePath();
    if (!executable)
        return;
    auto watcher = kit::FileSystemEventWatcher::shared();
    watcher->setListener(std::weak_ptr<kit::FileSystemEventWatcherListener>(sharedAs<MVHelperAppDelegate>()));
    if (auto watching = watcher->watch({ executable->parent_path() }); !watching.ok())
        kit::logWarning("Cannot watch the program's folder for updates: {}", watching.error().message);
}

void MVHelperAppDelegate::observeTimerRequests()
{
    auto& center = kit::NotificationCenter::defaultCenter();
    center.addObserver(OngoingTaskActivityManager::kStartTaskRequestedNotification,
        [weak = weakAs<MVHelperAppDelegate>()](kit::Notification const&) {
            if (auto self = weak.lock())
                self->startTask(nullptr);
        }).disposedBy(m_disposeBag);
    center.addObserver(kFullStateReloadNotification, [weak = weakAs<MVHelperAppDelegate>()](kit::Notification const&) {
        if (auto self = weak.lock())
            self->updateStartTaskShortcut();
    }).disposedBy(m_disposeBag);
}

void MVHelperAppDelegate::prepareDatabase()
{
    auto wrapper = DatabaseWrapper::sharedInstance();
    if (!wrapper)
        return;
    InfoLogger::sharedInstance()->setActivityWriter(wrapper->activityWriter());
    // The tracker owns the running timer; the main program only observes it.
    if (auto const& writer = wrapper->activityWriter(); writer && !writer->ongoingTaskActivityManager())
        writer->setOngoingTaskActivityManager(OngoingTaskActivityManager::create(wrapper->db(), OngoingTaskActivityManager::Mode::tracker));
    wrapper->generateAllSampleDataIfNeeded();
    setupPostSyncUpdater(*wrapper);
}

void MVHelperAppDelegate::searchForOtherRunningTrackers()
{
    HelperHelper::sharedInstance()->searchForOtherRunningHelpersAndMaybeDisplayAWarning();
}

void MVHelperAppDelegate::logLaunch()
{
    TaskActivityQuickStartProvider::sharedInstance();
    HelperHelper::sharedInstance()->logLaunchEvents();
}

void MVHelperAppDelegate::armFirstSync()
{
    // Spread over a second, so that trackers started together do not sync at once.
    auto initialSyncDelay = standardNumber(kInitialSyncDelayKey);
    if (initialSyncDelay == 0)
        initialSyncDelay = kDefaultInitialSyncDelay;
    initialSyncDelay += static_cast<double>(::random()) / 2147483647.0;
    kit::DispatchQueue::global(kit::QualityOfService::Default).asyncAfter(std::max(initialSyncDelay, 0.0), [] {
        if (auto wrapper = DatabaseWrapper::sharedInstance(); wrapper && wrapper->syncManager())
            wrapper->syncManager()->dispatchSyncRequestWithDelay(kInitialSyncRequestDelay);
    });
}

void MVHelperAppDelegate::armAutomaticBackup()
{
    kit::DispatchQueue::global(kit::QualityOfService::Default).asyncAfter(kAutomaticBackupDelay, [] {
        auto wrapper = DatabaseWrapper::sharedInstance();
        if (!wrapper)
            return;
        if (auto backup = wrapper->createAutomaticBackup(); !backup.ok())
            kit::logWarning("The automatic backup failed: {}", backup.error().message);
    });
}

void MVHelperAppDelegate::armAccessibilityCheck()
{
    kit::MainQueue::asyncAfter(kAccessibilityCheckDelay, [weak = weakAs<MVHelperAppDelegate>()] {
        if (auto self = weak.lock())
            self->checkForAccessibilitySuccess();
    });
}

void MVHelperAppDelegate::initializeHelperAndObserveTheme()
{
    HelperHelper::sharedInstance()->initializeHelper();
    kit::DistributedNotificationCenter::defaultCenter().addObserver(kAppleInterfaceThemeChangedNotification,
        [weak = weakAs<MVHelperAppDelegate>()](kit::Notification const&) {
            if (auto self = weak.lock())
                self->updateStatusItemProperties();
        }).disposedBy(m_disposeBag);
    UpdateHandler::sharedInstance();
}

void MVHelperAppDelegate::armUpdateCheckAndPeriodicRelaunch()
{
    if (!standardBool(kDisableUpdateCheckAtLaunchKey))
        kit::MainQueue::asyncAfter(kUpdateCheckDelay, [] {
            if (auto updater = UpdateHandler::sharedInstance()->updater())
                updater->checkForUpdatesInBackground();
        });
    auto relaunchInterval = standardNumber(kRelaunchIntervalKey);
    if (relaunchInterval <= 0)
        return;
    kit::MainQueue::asyncAfter(relaunchInterval, [weak = weakAs<MVHelperAppDelegate>()] {
        if (auto self = weak.lock())
            self->relaunchWithDelay(kPeriodicRelaunchDelay);
    });
}

void MVHelperAppDelegate::applicationDidFinishLaunching(kit::Notification const&)
{
    URLHandler::registerGetURLHandler();
}

// MARK: Quitting

kit::TerminateReply MVHelperAppDelegate::applicationShouldTerminate(kit::Application&)
{
    m_statusMenuController->removeStatusItem();
    // A relaunch starts the quit flow before it asks the application to terminate; the second
    // request waits for the same flush.
    if (!m_shutdownStarted) {
        m_shutdownStarted = true;
        kit::NotificationCenter::defaultCenter().addObserver(ActivityWriter::kFlushAndSyncFinishedNotification,
            [weak = weakAs<MVHelperAppDelegate>()](kit::Notification const&) {
                if (auto self = weak.lock())
                    self->flushAndSyncFinished();
            }).disposedBy(m_flushFinishedObservation);
        m_loopIsFlushing = InfoLogger::sharedInstance()->prepareForShutdown();
        if (m_loopIsFlushing) {
            kit::MainQueue::asyncAfter(kTerminateReplyTimeout, [weak = weakAs<MVHelperAppDelegate>()] {
                if (auto self = weak.lock())
                    self->replyToTerminateRequest();
            });
        }
    }
    if (!m_loopIsFlushing || m_terminateReplyDue)
        return kit::TerminateReply::Now;
    return kit::TerminateReply::Later;
}

void MVHelperAppDelegate::flushAndSyncFinished()
{
    replyToTerminateRequest();
}

void MVHelperAppDelegate::replyToTerminateRequest()
{
    if (m_terminateReplyDue)
        return;
    m_terminateReplyDue = true;
    m_flushFinishedObservation = kit::DisposeBag();
    kit::Application::shared()->replyToApplicationShouldTerminate(true);
}

void MVHelperAppDelegate::applicationWillTerminate(kit::Notification const&)
{
    DatabaseWrapper::setSharedInstance(nullptr);
}

void MVHelperAppDelegate::checkForAccessibilitySuccess()
{
    HelperHelper::sharedInstance()->checkForAccessibilitySuccessWithAccessibilityStatsProvider(*m_capture);
}

// MARK: Menu actions

void MVHelperAppDelegate::startMainApplication(std::shared_ptr<kit::Object> const&)
{
    auto identifier = MVHelper::mainAppBundleIdentifierForLaunching();
    if (auto launched = kit::Workspace::shared().launchApplication(identifier); !launched.ok())
        kit::logWarning("Cannot launch {}: {}", identifier, launched.error().message);
}

void MVHelperAppDelegate::startTask(std::shared_ptr<kit::Object> const&)
{
    HelperHelper::logEventWithName(StatusMenuController::kUserInteractionEvent);
    HelperHelper::logEventWithName(kStartTaskEvent);
    updateStatusItemVisibility();
    if (auto manager = StatusMenuController::runningTimerManager())
        manager->showEditorToStartTaskActivity();
}

void MVHelperAppDelegate::stopTask(std::shared_ptr<kit::Object> const&)
{
    if (auto manager = StatusMenuController::runningTimerManager())
        manager->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Shown,
            OngoingTaskActivityManager::StopCause::Manual);
}

void MVHelperAppDelegate::editRunningOrLatestTask(std::shared_ptr<kit::Object> const&)
{
    if (auto manager = StatusMenuController::runningTimerManager())
        manager->editRunningOrLatestTask();
}

void MVHelperAppDelegate::toggleAutomaticLaunch(std::shared_ptr<kit::Object> const&)
{
    MVStartupManager::setShouldStartAtLogin(!MVStartupManager::shouldStartAtLogin());
}

void MVHelperAppDelegate::toggleAskAfterIdle(std::shared_ptr<kit::Object> const&)
{
    auto preferences = HelperPreferences::sharedInstance();
    preferences->setShouldAskForTaskAfterIdle(!preferences->shouldAskForTaskAfterIdle());
}

void MVHelperAppDelegate::askToQuit(std::shared_ptr<kit::Object> const&)
{
    if (standardBool(kShouldQuitHelperFromMenuItemKey)) {
        logQuitEvent();
        kit::Application::shared()->terminate();
        return;
    }
    auto alert = kit::Alert::make();
    alert->setAlertStyle(kit::AlertStyle::Warning);
    alert->setMessageText(kit::localized("Do you really wish to quit the Movira tracker app?", "Question before the tracker quits."));
    alert->setInformativeText(kit::localized("Movira can only track your activities while the tracker app is running.",
        "Explanation of the question before the tracker quits."));
    alert->addButton(kit::localized("Keep Tracking", "Button that keeps the tracker running."));
    alert->addButton(kit::localized("Quit Movira Tracker", "Button that quits the tracker."));
    alert->setShowsSuppressionButton(true);
    alert->suppressionButton()->setState(kit::ControlStateValue::On);
    auto response = alert->runModal();
    if (isSuppressionOn(*alert))
        standardDefaults()->set(kShouldQuitHelperFromMenuItemKey, true);
    if (response == kit::kAlertFirstButtonReturn)
        return;
    logQuitEvent();
    kit::Application::shared()->terminate();
}

void MVHelperAppDelegate::logQuitEvent()
{
    auto defaults = standardDefaults();
    auto quits = defaults->arrayForKey(kLastManualQuitsKey).value_or(kit::Value::Array {});
    quits.insert(quits.begin(), kit::Value(kit::Date::now()));
    if (quits.size() > static_cast<std::size_t>(kMaximumRememberedManualQuits))
        quits.pop_back();
    defaults->set(kLastManualQuitsKey, std::move(quits));
    defaults->synchronize();
}

// MARK: Shortcut

void MVHelperAppDelegate::updateStartTaskShortcut()
{
    auto const& binder = ShortcutBinder::shared();
    binder->setValueTransformer(FakeShortcutTransformer::sharedInstance());
    if (!m_editTaskShortcutBinder) {
        m_editTaskShortcutBinder = ShortcutBinder::create();
        m_editTaskShortcutBinder->setValueTransformer(FakeShortcutWithExtraShiftTransformer::sharedInstance());
    }
    auto key = HelperPreferences::startTaskShortcutKey();
    binder->bindShortcutWithDefaultsKey(key, [weak = weakAs<MVHelperAppDelegate>()] {
        auto self = weak.lock();
        if (!self)
            return;
        if (StatusMenuController::hasRunningTimer())
            self->stopTask(nullptr);
        else
            self->startTask(nullptr);
    });
    m_editTaskShortcutBinder->bindShortcutWithDefaultsKey(key, [weak = weakAs<MVHelperAppDelegate>()] {
        if (auto self = weak.lock())
            self->editRunningOrLatestTask(nullptr);
    });
}

// MARK: Pausing

std::optional<kit::Date> MVHelperAppDelegate::resumeTrackingFireDate() const
{
    if (!m_resumeTrackingTimer || !m_resumeTrackingTimer->isValid())
        return std::nullopt;
    return m_resumeTrackingFireDate;
}

void MVHelperAppDelegate::setShouldTrack(bool shouldTrack)
{
    if (m_resumeTrackingTimer)
        m_resumeTrackingTimer->invalidate();
    m_resumeTrackingTimer.reset();
    m_resumeTrackingFireDate.reset();
    InfoLogger::sharedInstance()->setShouldTrack(shouldTrack);
    updateStatusItemTransparency();
}

void MVHelperAppDelegate::toggleTracking(std::shared_ptr<kit::Object> const&)
{
    if (!InfoLogger::sharedInstance()->shouldTrack()) {
        setShouldTrack(true);
        return;
    }
    pauseTrackingForTime(HelperHelper::sharedInstance()->secondsUntilTomorrow());
}

void MVHelperAppDelegate::pauseTrackingFor(std::shared_ptr<kit::Object> const& sender)
{
    auto item = std::dynamic_pointer_cast<kit::MenuItem>(sender);
    pauseTrackingForTime(item ? static_cast<double>(item->tag()) : 0.0);
}

void MVHelperAppDelegate::pauseTrackingForTime(double seconds)
{
    setShouldTrack(false);
    if (!(seconds > 0))
        return;
    // A wall-clock timer, so that time asleep counts toward the pause.
    auto fireDate = kit::Date::now().addingTimeInterval(seconds);
    m_resumeTrackingFireDate = fireDate;
    m_resumeTrackingTimer = kit::Timer::scheduledAtDate(fireDate, [weak = weakAs<MVHelperAppDelegate>()](kit::Timer&) {
        if (auto self = weak.lock())
            self->resumeTracking();
    });
}

void MVHelperAppDelegate::resumeTracking()
{
    setShouldTrack(true);
}

// MARK: Relaunch

void MVHelperAppDelegate::fileSystemEventWatcherDidReceiveEvent(kit::FileSystemEventWatcher&, kit::FileSystemEvent const& event)
{
    // An update writes many files; the first event relaunches, the rest of the burst is the same update.
    if (m_relaunchForUpdateStarted)
        return;
    m_relaunchForUpdateStarted = true;
    applicationShouldTerminate(*kit::Application::shared());
    kit::logInfo("Update detected - relaunching...");
    HelperHelper::logEventWithName(kRelaunchForUpdateEvent,
        AnalyticsWrapper::Attributes {
            { "eventPath", event.path },
            { "eventFlag", static_cast<long long>(event.flags) },
        });
    kit::DispatchQueue::global(kit::QualityOfService::Default).async([weak = weakAs<MVHelperAppDelegate>()] {
        if (auto self = weak.lock())
            self->relaunch(nullptr);
    });
}

void MVHelperAppDelegate::relaunch(std::shared_ptr<kit::Object> const&)
{
    relaunchWithDelay(kRelaunchDelay);
}

kit::Process::Configuration MVHelperAppDelegate::relaunchScriptConfiguration(int processIdentifier, double delay,
    std::filesystem::path const& executable)
{
    kit::Process::Configuration configuration;
    configuration.executable = "/bin/sh";
    configuration.arguments = { "-c", kRelaunchScript, "sh", std::to_string(processIdentifier), fmt::format("{:.6f}", delay),
        executable.string() };
    configuration.standardOutput = kit::Process::Stream::Discard;
    configuration.standardError = kit::Process::Stream::Discard;
    return configuration;
}

void MVHelperAppDelegate::relaunchWithDelay(double seconds)
{
    if (m_relaunchStarted.exchange(true))
        return;
    standardDefaults()->set(kLastSelfRelaunchAtKey, kit::Date::now());
    auto executable = kit::Bundle::main().executablePath();
    if (!executable) {
        kit::logError("*** ERROR: cannot relaunch: the program's executable is unknown");
    } else {
        // The script waits for this process to end by itself, so the loop's flush is never cut short.
        auto started = runRelaunchScript(relaunchScriptConfiguration(kit::ProcessInfo::processIdentifier(), seconds, *executable));
        if (!started.ok())
            kit::logError("*** ERROR: cannot relaunch {}: {}", executable->string(), started.error().message);
    }
    kit::MainQueue::async([] { kit::Application::shared()->terminate(); });
}

void MVHelperAppDelegate::setRelaunchScriptRunnerForTesting(RelaunchScriptRunner runner)
{
    relaunchScriptRunner() = std::move(runner);
}

void MVHelperAppDelegate::setDiagnosticSleepForTesting(std::function<void(double)> sleep)
{
    diagnosticSleep() = std::move(sleep);
}

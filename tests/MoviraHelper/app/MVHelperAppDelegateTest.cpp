#include "MoviraHelper/app/MVHelperAppDelegate.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sstream>

#include "MoviraHelper/app/IntegrationsPostSyncUpdater.h"
#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "MoviraHelper/app/MainMenuNib.h"
#include "MoviraHelper/calls/RunningCallDetector.h"
#include "MoviraHelper/capture/ActivityCapture.h"
#include "TrackerTestSupport.h"
#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraLegacy/MVStartupManager.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/PostSyncUpdater.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "kit/desktop/AppleEvent.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/ui/LayoutConstraint.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/StatusBarButton.h"
#include "kit/ui/StatusItem.h"

using namespace tracker_testing;
using ::testing::ElementsAre;

namespace {

// A post-sync step that never finishes, so the loop's flush-and-sync never reports back.
class StalledPostSyncUpdater final : public PostSyncUpdater {
public:
    void updateAfterSync(Completion completion) override { m_completion = std::move(completion); }

private:
    Completion m_completion;
};

std::shared_ptr<kit::LayoutConstraint> widthLimit(kit::StatusBarButton& button)
{
    for (auto const& constraint : button.constraintsAffectingLayout()) {
        if (constraint->isActive() && constraint->firstAttribute() == kit::LayoutAttribute::Width
            && constraint->relation() == kit::LayoutRelation::LessThanOrEqual)
            return constraint;
    }
    return nullptr;
}

bool backupExists()
{
    std::error_code error;
    auto folder = kit::Paths::backupsFolder();
    return fs::exists(folder, error) && !fs::is_empty(folder, error);
}

class MVHelperAppDelegateTest : public TrackerTest { };

TEST_F(MVHelperAppDelegateTest, StartUpWiresTheLoopShowsTheStatusItemAndArmsTheTimers)
{
    launch();
    auto tracker = delegate();
    ASSERT_TRUE(tracker);
    EXPECT_EQ(m_alerts.count(), 0u) << "onboarding has not been completed";

    auto logger = InfoLogger::sharedInstance();
    auto const& controller = tracker->statusMenuController();
    EXPECT_EQ(std::dynamic_pointer_cast<StatusMenuController>(logger->presenter()), controller);
    EXPECT_EQ(std::dynamic_pointer_cast<ActivityCapture>(logger->infoExtractor()), tracker->capture());
    EXPECT_EQ(logger->callDetector(), std::static_pointer_cast<InfoLoggerCallDetector>(RunningCallDetector::sharedInstance()));
    EXPECT_TRUE(logger->shouldTrack());
    EXPECT_EQ(std::dynamic_pointer_cast<StatusMenuController>(StatusItemInfoProvider::sharedInstance()->presenter()), controller);

    auto items = kit::StatusBar::system()->items();
    ASSERT_EQ(items.size(), 1u);
    auto statusItem = items.front();
    EXPECT_EQ(statusItem, tracker->statusItem());
    EXPECT_TRUE(statusItem->isVisible());
    EXPECT_EQ(statusItem->autosaveName(), "info.quenfold.MoviraHelper.mainStatusItem");
    EXPECT_EQ(statusItem->menu(), tracker->statusMenu());
    EXPECT_EQ(std::dynamic_pointer_cast<StatusMenuController>(tracker->statusMenu()->delegate()), controller);
    auto const& button = statusItem->button();
    EXPECT_EQ(button->alignment(), kit::TextAlignment::Right);
    EXPECT_EQ(button->lineBreakMode(), kit::LineBreakMode::ByTruncatingMiddle);
    auto limit = widthLimit(*button);
    ASSERT_TRUE(limit);
    EXPECT_EQ(limit->constant(), 200.0);

    EXPECT_THAT(kit::FileSystemEventWatcher::shared()->watchedPaths(), ElementsAre(m_programFolder));
    EXPECT_TRUE(ShortcutBinder::shared()->isBound(HelperPreferences::startTaskShortcutKey()));
    ASSERT_TRUE(tracker->editTaskShortcutBinder());
    EXPECT_TRUE(tracker->editTaskShortcutBinder()->isBound(HelperPreferences::startTaskShortcutKey()));
    EXPECT_TRUE(kit::AppleEventManager::shared().hasEventHandler(kit::kInternetEventClass, kit::kGetURLEventID));
    EXPECT_EQ(eventsNamed(HelperHelper::kLaunchEvent).size(), 1u);
    auto wrapper = DatabaseWrapper::sharedInstance();
    ASSERT_TRUE(wrapper);
    EXPECT_EQ(logger->activityWriter(), wrapper->activityWriter()) << "the loop writes through the shared wrapper's writer";
    auto postSync = std::dynamic_pointer_cast<IntegrationsPostSyncUpdater>(wrapper->activityWriter()->postSyncUpdater());
    ASSERT_TRUE(postSync);
    EXPECT_EQ(postSync->integrationsUpdater()->adapter()->db(), wrapper->db());
    ASSERT_TRUE(wrapper->activityWriter()->ongoingTaskActivityManager());
    EXPECT_EQ(wrapper->activityWriter()->ongoingTaskActivityManager()->mode(), OngoingTaskActivityManager::Mode::tracker);

    // The loop ticks: the capture reads Safari and counts the window it read.
    m_clock.advance(3);
    ASSERT_TRUE(logger->lastActivity());
    EXPECT_EQ(logger->lastActivity()->applicationBundleIdentifier(), "com.apple.Safari");
    EXPECT_TRUE(tracker->capture()->accessibilityStatsProvider()->accessibilityStatistics().hasSuccessfullyFetchedAccessibilityWindow);

    // The timers, each at its own delay.
    m_clock.advance(9.9 - elapsed());
    EXPECT_EQ(logLinesContaining("Update check"), 0);
    m_clock.advance(10.1 - elapsed());
    EXPECT_EQ(logLinesContaining("Update check"), 1);

    m_clock.advance(14.99 - elapsed());
    EXPECT_FALSE(wrapper->syncManager()->lastSyncDate());
    m_clock.advance(16.2 - elapsed());
    ASSERT_TRUE(wrapper->syncManager()->lastSyncDate());
    double firstSync = wrapper->syncManager()->lastSyncDate()->timeIntervalSince(m_start);
    EXPECT_GE(firstSync, 15.1);
    EXPECT_LE(firstSync, 16.1);

    m_clock.advance(269.9 - elapsed());
    EXPECT_FALSE(backupExists());
    m_clock.advance(270.1 - elapsed());
    EXPECT_TRUE(backupExists());

    m_clock.advance(299.9 - elapsed());
    EXPECT_TRUE(eventsNamed(HelperHelper::kAccessibilityCheckEvent).empty());
    m_clock.advance(300.1 - elapsed());
    EXPECT_EQ(eventsNamed(HelperHelper::kAccessibilityCheckEvent).size(), 1u);

    EXPECT_TRUE(m_relaunchScripts.empty()) << "no periodic relaunch without the setting";
    m_clock.advance(600);
    EXPECT_TRUE(m_relaunchScripts.empty());
    EXPECT_FALSE(kit::Application::shared()->hasTerminated());
}

TEST_F(MVHelperAppDelegateTest, FirstSyncDelayFollowsTheSetting)
{
    struct Case {
        char const* name;
        std::optional<double> setting;
        double earliest;
        double latest;
    };
    for (auto const& c : std::vector<Case> {
             { "missing", std::nullopt, 15.0, 16.0 },
             { "zero", 0.0, 15.0, 16.0 },
             { "three", 3.0, 3.0, 4.0 },
             { "below zero even with the fraction", -5.0, 0.0, 0.0 },
         }) {
        SCOPED_TRACE(c.name);
        TrackerHome home;
        kit::testing::UIEnvironment ui;
        if (c.setting)
            defaults()->set(MVHelperAppDelegate::kInitialSyncDelayKey, *c.setting);
        launch();
        auto wrapper = DatabaseWrapper::sharedInstance();
        ASSERT_TRUE(wrapper);
        m_clock.advance(c.latest + 0.2);
        ASSERT_TRUE(wrapper->syncManager()->lastSyncDate());
        // The request itself waits a tenth of a second.
        double requested = wrapper->syncManager()->lastSyncDate()->timeIntervalSince(m_start) - 0.1;
        EXPECT_GE(requested, c.earliest - 1e-6);
        EXPECT_LE(requested, c.latest + 1e-6);
    }
}

TEST_F(MVHelperAppDelegateTest, PeriodicRelaunchAndUpdateCheckFollowTheirSettings)
{
    struct Case {
        char const* name;
        std::optional<double> relaunchInterval;
        bool disableUpdateCheck;
        bool relaunches;
    };
    for (auto const& c : std::vector<Case> {
             { "missing", std::nullopt, false, false },
             { "zero", 0.0, false, false },
             { "negative", -10.0, true, false },
             { "one minute", 60.0, true, true },
         }) {
        SCOPED_TRACE(c.name);
        TrackerHome home;
        kit::testing::UIEnvironment ui;
        m_relaunchScripts.clear();
            if (c.relaunchInterval)
            defaults()->set(MVHelperAppDelegate::kRelaunchIntervalKey, *c.relaunchInterval);
        defaults()->set(MVHelperAppDelegate::kDisableUpdateCheckAtLaunchKey, c.disableUpdateCheck);
        launch();
        m_clock.advance(59.9);
        EXPECT_TRUE(m_relaunchScripts.empty());
        m_clock.advance(0.2);
        EXPECT_EQ(logLinesContaining("Update check"), c.disableUpdateCheck ? 0 : 1);
        if (!c.relaunches) {
            EXPECT_TRUE(m_relaunchScripts.empty());
            continue;
        }
        ASSERT_EQ(m_relaunchScripts.size(), 1u);
        EXPECT_EQ(m_relaunchScripts[0].arguments.at(4), "5.000000");
        // The relaunch ends the program through the quit flow, once the loop has flushed.
        m_clock.runUntilIdle();
        EXPECT_TRUE(kit::Application::shared()->hasTerminated());
    }
}

TEST_F(MVHelperAppDelegateTest, StatusItemWidthLimitFollowsTheSetting)
{
    struct Case {
        char const* name;
        std::optional<double> setting;
        std::optional<double> limit;
    };
    for (auto const& c : std::vector<Case> {
             { "missing", std::nullopt, 200.0 },
             { "unlimited", -1.0, std::nullopt },
             { "eighty", 80.0, 80.0 },
         }) {
        SCOPED_TRACE(c.name);
        TrackerHome home;
        kit::testing::UIEnvironment ui;
        if (c.setting)
            defaults()->set(StatusMenuController::kMaxStatusItemWidthKey, *c.setting);
        launch();
        auto const& button = delegate()->statusItem()->button();
        auto limit = widthLimit(*button);
        EXPECT_EQ(limit ? std::optional<double>(limit->constant()) : std::nullopt, c.limit);
        if (!c.limit)
            continue;
        button->setTitle("A very long status text about the timer that runs and the project it belongs to");
        delegate()->statusItem()->layout();
        EXPECT_LE(button->frame().width(), *c.limit);
    }
}

// MARK: Start-up questions

class MVHelperAppDelegateQuestionsTest : public TrackerTest {
protected:
    MVHelperAppDelegateQuestionsTest()
    {
        MainAppPreferences::sharedInstance()->setOnboardingHasCompleted(true);
        m_desktop->setAccessibilityTrusted(false);
    }

    static constexpr auto kLoginMessage = "Would you like to have the Movira tracker app launch automatically at login?";
    static constexpr auto kAccessibilityMessage
        = "To track your work, Movira needs permission to use your Mac’s Accessibility features.";
};

TEST_F(MVHelperAppDelegateQuestionsTest, BothQuestionsComeInOrderWithTheirTexts)
{
    m_alerts.answer(kit::testing::AlertAnswer::buttonTitled("Launch at Login").withSuppression(true));
    m_alerts.answer(kit::testing::AlertAnswer::buttonTitled("Continue Anyway"));
    launch();

    ASSERT_EQ(m_alerts.count(), 2u);
    auto const& login = m_alerts.presented()[0];
    EXPECT_EQ(login.messageText, kLoginMessage);
    EXPECT_EQ(login.informativeText, "Movira can only track your activities while the tracker app is running.");
    EXPECT_EQ(login.style, kit::AlertStyle::Warning);
    EXPECT_THAT(login.buttonTitles, ElementsAre("Launch at Login", "Don't start automatically"));
    EXPECT_TRUE(login.showsSuppressionButton);
    EXPECT_FALSE(login.suppressionInitiallyOn);

    auto const& accessibility = m_alerts.presented()[1];
    EXPECT_EQ(accessibility.messageText, kAccessibilityMessage);
    EXPECT_EQ(accessibility.informativeText,
        "Would you like to launch System Settings so that you can enable \"Movira Tracker\" in the Accessibility list?");
    EXPECT_EQ(accessibility.style, kit::AlertStyle::Warning);
    EXPECT_THAT(accessibility.buttonTitles, ElementsAre("Open System Settings", "Continue Anyway"));
    EXPECT_TRUE(accessibility.showsSuppressionButton);
    EXPECT_FALSE(accessibility.suppressionInitiallyOn);

    EXPECT_TRUE(MVStartupManager::shouldStartAtLogin());
    EXPECT_EQ(defaults()->boolForKey(MVHelperAppDelegate::kDontAskToLaunchAtLoginKey), true);
    EXPECT_FALSE(defaults()->boolForKey(MVHelperAppDelegate::kDontNotifyAboutDisabledAccessibilityAPIKey));
    EXPECT_TRUE(m_desktop->openedURLs().empty());
    // Start-up went on after both.
    EXPECT_TRUE(delegate()->statusItem());
}

TEST_F(MVHelperAppDelegateQuestionsTest, AnswersChangeOnlyWhatTheyShould)
{
    m_alerts.answer(kit::testing::AlertAnswer::buttonTitled("Don't start automatically"));
    m_alerts.answer(kit::testing::AlertAnswer::buttonTitled("Open System Settings").withSuppression(true));
    launch();
    ASSERT_EQ(m_alerts.count(), 2u);
    EXPECT_FALSE(MVStartupManager::shouldStartAtLogin());
    EXPECT_FALSE(defaults()->boolForKey(MVHelperAppDelegate::kDontAskToLaunchAtLoginKey));
    EXPECT_EQ(defaults()->boolForKey(MVHelperAppDelegate::kDontNotifyAboutDisabledAccessibilityAPIKey), true);
    EXPECT_THAT(m_desktop->openedURLs(), ElementsAre(MVHelper::kAccessibilitySettingsURL));
}

TEST_F(MVHelperAppDelegateQuestionsTest, QuestionsAreAskedOnlyWhenDue)
{
    struct Case {
        char const* name;
        bool onboardingCompleted;
        bool dontAskAboutLogin;
        bool dontNotifyAboutAccessibility;
        bool accessibilityTrusted;
        std::vector<std::string> expected;
    };
    for (auto const& c : std::vector<Case> {
             { "onboarding not completed", false, false, false, false, {} },
             { "login question suppressed", true, true, false, false, { kAccessibilityMessage } },
             { "accessibility question suppressed", true, false, true, false, { kLoginMessage } },
             { "accessibility available", true, false, false, true, { kLoginMessage } },
         }) {
        SCOPED_TRACE(c.name);
        TrackerHome home;
        kit::testing::UIEnvironment ui;
        kit::testing::ModalResponder alerts;
        alerts.setDefaultAnswer(kit::testing::AlertAnswer::button(1));
        MainAppPreferences::sharedInstance()->setOnboardingHasCompleted(c.onboardingCompleted);
        defaults()->set(MVHelperAppDelegate::kDontAskToLaunchAtLoginKey, c.dontAskAboutLogin);
        defaults()->set(MVHelperAppDelegate::kDontNotifyAboutDisabledAccessibilityAPIKey, c.dontNotifyAboutAccessibility);
        m_desktop->setAccessibilityTrusted(c.accessibilityTrusted);
        launch();
        std::vector<std::string> asked;
        for (auto const& alert : alerts.presented())
            asked.push_back(alert.messageText);
        EXPECT_EQ(asked, c.expected);
    }
}

TEST_F(MVHelperAppDelegateQuestionsTest, NoQuestionWhileLaunchingAtLoginAlready)
{
    installProgram();
    MVStartupManager::setShouldStartAtLogin(true);
    ASSERT_TRUE(MVStartupManager::shouldStartAtLogin());
    m_alerts.answer(kit::testing::AlertAnswer::buttonTitled("Continue Anyway"));
    launch();
    ASSERT_EQ(m_alerts.count(), 1u);
    EXPECT_EQ(m_alerts.last().messageText, kAccessibilityMessage);
}

// MARK: Quitting

TEST_F(MVHelperAppDelegateTest, QuitEndsAfterTheLoopHasFlushed)
{
    launch();
    m_clock.advance(5);
    auto app = kit::Application::shared();
    auto wrapper = DatabaseWrapper::sharedInstance();
    ASSERT_TRUE(wrapper);
    int flushNotifications = 0;
    kit::DisposeBag observation;
    kit::NotificationCenter::defaultCenter().addObserver(ActivityWriter::kFlushAndSyncFinishedNotification,
        [&](kit::Notification const&) { ++flushNotifications; }).disposedBy(observation);

    app->terminate();
    EXPECT_EQ(app->state(), kit::Application::State::AwaitingTerminateReply);
    EXPECT_TRUE(kit::StatusBar::system()->items().empty()) << "the status item goes at once";
    EXPECT_FALSE(InfoLogger::sharedInstance()->appearsActive());

    m_clock.runUntilIdle();
    EXPECT_EQ(flushNotifications, 1);
    EXPECT_TRUE(app->hasTerminated());
    EXPECT_FALSE(DatabaseWrapper::sharedInstance()) << "the wrapper is dropped last";
    // Everything up to the quit is in the database.
    auto activities = AppActivity::fetchInRange(*wrapper->db(), m_start, m_clock.now().addingTimeInterval(1));
    ASSERT_TRUE(activities.ok());
    ASSERT_EQ(activities.value().size(), 1u);
    EXPECT_EQ(activities.value()[0].end, m_clock.now());
    // The time limit that follows changes nothing.
    m_clock.advance(10);
    EXPECT_TRUE(app->hasTerminated());
}

TEST_F(MVHelperAppDelegateTest, QuitEndsAfterFiveSecondsWithoutTheFlushNotification)
{
    launch();
    m_clock.advance(2);
    DatabaseWrapper::sharedInstance()->activityWriter()->setPostSyncUpdater(std::make_shared<StalledPostSyncUpdater>());
    auto app = kit::Application::shared();
    app->terminate();
    m_clock.advance(4.9);
    EXPECT_EQ(app->state(), kit::Application::State::AwaitingTerminateReply);
    m_clock.advance(0.2);
    EXPECT_TRUE(app->hasTerminated());
}

TEST_F(MVHelperAppDelegateTest, QuitEndsAtOnceWithoutADatabase)
{
    launch();
    DatabaseWrapper::setSharedInstance(nullptr);
    auto app = kit::Application::shared();
    app->terminate();
    EXPECT_TRUE(app->hasTerminated());
    EXPECT_TRUE(kit::StatusBar::system()->items().empty());
}

// MARK: Relaunch

TEST_F(MVHelperAppDelegateTest, AnUpdateOfTheProgramFolderRelaunchesOnceAfterTheFlush)
{
    launch();
    m_clock.advance(2);
    auto app = kit::Application::shared();
    auto watcher = kit::FileSystemEventWatcher::shared();

    // An update writes several files at once.
    writeFile(m_programFolder / "MoviraHelper.new", "new");
    writeFile(m_programFolder / "Resources" / "Info.json", "{}");
    fs::rename(m_programFolder / "MoviraHelper.new", m_programFolder / "MoviraHelper");
    ASSERT_GT(watcher->deliverPendingEvents(), 1);

    EXPECT_TRUE(kit::StatusBar::system()->items().empty()) << "the quit flow starts with the first event";
    auto events = eventsNamed(MVHelperAppDelegate::kRelaunchForUpdateEvent);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(events[0].attributes);
    auto const& attributes = *events[0].attributes;
    ASSERT_TRUE(attributes.contains("eventPath"));
    EXPECT_EQ(fs::path(*attributes.at("eventPath").asText()).parent_path().filename(), "MoviraHelper.app");
    ASSERT_TRUE(attributes.contains("eventFlag"));
    EXPECT_GT(attributes.at("eventFlag").asInteger().value_or(0), 0);

    m_clock.runUntilIdle();
    ASSERT_EQ(m_relaunchScripts.size(), 1u);
    auto const& script = m_relaunchScripts[0];
    EXPECT_EQ(script.executable, "/bin/sh");
    EXPECT_THAT(script.arguments, ElementsAre("-c", MVHelperAppDelegate::kRelaunchScript, "sh",
                                      std::to_string(kit::ProcessInfo::processIdentifier()), "15.000000",
                                      (m_programFolder / "MoviraHelper").string()));
    EXPECT_EQ(defaults()->dateForKey(MVHelperAppDelegate::kLastSelfRelaunchAtKey), m_start.addingTimeInterval(2));
    EXPECT_TRUE(app->hasTerminated()) << "the program ends by itself once the loop has flushed";

    writeFile(m_programFolder / "later", "x");
    watcher->deliverPendingEvents();
    m_clock.runUntilIdle();
    EXPECT_EQ(m_relaunchScripts.size(), 1u);
    EXPECT_EQ(eventsNamed(MVHelperAppDelegate::kRelaunchForUpdateEvent).size(), 1u);
}

TEST_F(MVHelperAppDelegateTest, RelaunchRequestedByTheLoopQuitsThroughTheQuitFlow)
{
    launch();
    m_clock.advance(2);
    DatabaseWrapper::sharedInstance()->activityWriter()->setPostSyncUpdater(std::make_shared<StalledPostSyncUpdater>());
    auto tracker = delegate();
    auto app = kit::Application::shared();
    tracker->relaunchWithDelay(2.5);
    tracker->relaunchWithDelay(7);
    ASSERT_EQ(m_relaunchScripts.size(), 1u);
    EXPECT_EQ(m_relaunchScripts[0].arguments.at(4), "2.500000");
    EXPECT_FALSE(app->hasTerminated()) << "no signal: the program ends by itself";
    m_clock.runUntilIdle();
    EXPECT_EQ(app->state(), kit::Application::State::AwaitingTerminateReply);
    m_clock.advance(5.1);
    EXPECT_TRUE(app->hasTerminated());
}

TEST_F(MVHelperAppDelegateTest, ARelaunchScriptThatCannotStartStillEndsTheProgram)
{
    m_recordsRelaunchScripts = false;
    installProgram();
    MVHelperAppDelegate::setRelaunchScriptRunnerForTesting(
        [](kit::Process::Configuration const&) -> kit::Status { return kit::Error("no shell"); });
    launch();
    delegate()->relaunch(nullptr);
    m_clock.runUntilIdle();
    EXPECT_EQ(logLinesContaining("*** ERROR"), 1);
    EXPECT_TRUE(kit::Application::shared()->hasTerminated());
}

// MARK: Diagnostic switches

TEST_F(MVHelperAppDelegateTest, DiagnosticSwitchesNeedAnApplicationAndEndWithItsStatus)
{
    struct Case {
        char const* name;
        std::vector<std::string> arguments;
        std::optional<int> status;
        std::string output;
    };
    for (auto const& c : std::vector<Case> {
             { "no switch", { "MoviraHelper" }, std::nullopt, "" },
             { "switch without an identifier", { "MoviraHelper", "--dumpApplicationWindows" }, std::nullopt, "" },
             { "unknown switch", { "MoviraHelper", "--dumpEverything", "com.apple.Safari" }, std::nullopt, "" },
             { "windows of a running application", { "MoviraHelper", "--dumpApplicationWindows", "com.apple.Safari" }, 0,
                 "\n\nMain Window:\n" },
             { "windows of an application that does not run", { "MoviraHelper", "--dumpApplicationWindows", "com.example.none" },
                 1, "Application 'com.example.none' not found.\n" },
             { "icon of an unknown application", { "MoviraHelper", "--dumpApplicationIcon", "Nothing", "extra" }, 1,
                 "Application 'Nothing' not found.\n" },
         }) {
        SCOPED_TRACE(c.name);
        std::vector<double> slept;
        MVHelperAppDelegate::setDiagnosticSleepForTesting([&](double seconds) { slept.push_back(seconds); });
        ::testing::internal::CaptureStdout();
        auto status = MVHelperAppDelegate::performDiagnosticSwitches(c.arguments);
        auto output = ::testing::internal::GetCapturedStdout();
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(output.substr(0, c.output.size()), c.output);
        bool windowDump = c.status && c.arguments[1] == "--dumpApplicationWindows";
        EXPECT_EQ(slept, windowDump ? std::vector<double> { 3.0 } : std::vector<double> {});
    }
}

TEST_F(MVHelperAppDelegateTest, StartUpWithADumpSwitchEndsBeforeAnythingElse)
{
    kit::ProcessInfo::setArguments(std::vector<std::string> { "MoviraHelper", "--dumpApplicationIcon", "com.example.none" });
    EXPECT_EXIT(
        {
            launch();
            std::exit(42);
        },
        ::testing::ExitedWithCode(1), "Dump finished; exiting.");
}

// MARK: The relaunch script, run by the shell

TEST(MVHelperAppDelegateRelaunchScriptTest, StartsTheProgramOnceTheProcessIsGoneWithItsPathAsOneArgument)
{
    TrackerHome home;
    // The started program reports through a pipe in the file system, as it outlives the shell.
    auto report = home.root() / "report";
    ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0);
    int reader = ::open(report.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto program = home.root() / "My Programs" / "Movira \"Tracker\"; $(echo no)";
    writeFile(program, "#!/bin/sh\necho \"started $0 with $# arguments\" > '" + report.string() + "'\n");
    fs::permissions(program, fs::perms::owner_all);
    auto ended = kit::Process::launch({ .executable = "/bin/true" });
    ASSERT_TRUE(ended.ok());
    ended.value()->waitUntilExit();

    auto configuration = MVHelperAppDelegate::relaunchScriptConfiguration(ended.value()->processIdentifier(), 0, program);
    EXPECT_EQ(configuration.arguments.at(4), "0.000000");
    auto shell = kit::Process::launch(configuration);
    ASSERT_TRUE(shell.ok());
    shell.value()->waitUntilExit();
    EXPECT_EQ(shell.value()->terminationStatus(), 0);

    pollfd readable { .fd = reader, .events = POLLIN, .revents = 0 };
    ASSERT_EQ(::poll(&readable, 1, 20000), 1) << "the program was not started";
    char buffer[512] = {};
    auto length = ::read(reader, buffer, sizeof buffer - 1);
    ::close(reader);
    ASSERT_GT(length, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(length)), "started " + program.string() + " with 0 arguments\n");
}

TEST(MVHelperAppDelegateRelaunchScriptTest, LeavesTheRunningProcessAlone)
{
    // A process that says whether it was asked to terminate, and ends when the test tells it to.
    // It reports through a pipe once its traps are set, so the test's own signal cannot come first.
    TrackerHome home;
    auto ready = home.root() / "ready";
    ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
    int reader = ::open(ready.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    auto running = kit::Process::launch({ .executable = "/bin/sh",
        .arguments = { "-c",
            "trap 'echo terminated' TERM; trap 'stop=1' USR1; echo ready > \"$0\"; "
            "while [ -z \"$stop\" ]; do /bin/sleep 0.05; done; echo ended",
            ready.string() },
        .standardOutput = kit::Process::Stream::Capture });
    ASSERT_TRUE(running.ok());
    auto const& process = running.value();
    pollfd readable { .fd = reader, .events = POLLIN, .revents = 0 };
    ASSERT_EQ(::poll(&readable, 1, 20000), 1) << "the process did not start";
    ::close(reader);

    auto shell = kit::Process::launch(MVHelperAppDelegate::relaunchScriptConfiguration(process->processIdentifier(), 0, "/bin/true"));
    ASSERT_TRUE(shell.ok());
    shell.value()->waitUntilExit();
    EXPECT_EQ(shell.value()->terminationStatus(), 0);

    // Any signal the script sent is pending by now, so the process handles it before it ends.
    ::kill(process->processIdentifier(), SIGUSR1);
    process->waitUntilExit();
    EXPECT_EQ(process->standardOutput(), "ended\n") << "the script must not signal the tracker";
}

}

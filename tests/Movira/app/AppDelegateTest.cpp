#include "Movira/app/AppDelegate.h"

#include <gtest/gtest.h>

#include "Movira/mainwindow/MainWindowController.h"
#include "frameworks/MoviraIntegrations/ResumableIntegrationSetup.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/PreferencesHolder.h"
#include "frameworks/MoviraUI/NewsletterOnboardingController.h"
#include "frameworks/MoviraUI/ScreenDurationTracker.h"
#include "frameworks/MoviraUI/ScreenTimeOnboardingController.h"
#include "frameworks/MoviraUI/SyncLoginController.h"
#include "frameworks/MoviraUI/WhatsNewScreenHandler.h"
#include "kit/desktop/AppleEvent.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/ui/Storyboard.h"
#include "tests/Movira/app/MainProgramTestSupport.h"

namespace {

using namespace main_program_testing;
using Screen = AppDelegate::FirstScreen;

class AppDelegateTest : public MainProgramTest {
public:
    // A launch after a completed onboarding of the running version, `runCount` launches before.
    void launchAfterOnboarding(long long runCount, std::optional<std::string> lastVersion = MainProgram::kVersion)
    {
        preferences()->setOnboardingHasCompleted(true);
        preferences()->setInt(runCount, "runCount");
        if (lastVersion)
            preferences()->setString(*lastVersion, WhatsNewScreenHandler::kLastLaunchedVersionKey);
        launch();
    }

    // Whether the main window and the onboarding window are on screen.
    bool mainWindowShown() const
    {
        auto const& main = delegate()->mainWindowController();
        return main && main->window()->isVisible();
    }
    bool onboardingShown() const
    {
        auto const& onboarding = delegate()->onboardingController();
        return onboarding && onboarding->window()->isVisible();
    }
};

TEST_F(AppDelegateTest, AFirstLaunchShowsOnboardingWithoutCloseButtonAndCountsTheLaunch)
{
    launch();

    EXPECT_EQ(eventNames(), (std::vector<std::string> { "Parvex.UserInteraction", "Parvex.UserInteraction.launch",
                                "AppDelegate.onboardingStarted", "FirstLaunch" }));
    auto events = AnalyticsWrapper::loggedEvents();
    EXPECT_EQ(events[2].flags, AnalyticsWrapper::kCriticalFlag);
    EXPECT_EQ(events[3].flags, AnalyticsWrapper::kNoFlags);
    EXPECT_EQ(delegate()->firstScreen(), Screen::Onboarding);
    ASSERT_TRUE(onboardingShown());
    EXPECT_TRUE(onboardingCloseButtonHidden());
    EXPECT_EQ(delegate()->mainWindowController(), nullptr);
    EXPECT_EQ(preferences()->getInt("runCount"), 1);
    EXPECT_TRUE(delegate()->didFinishLaunching());
    EXPECT_FALSE(kit::Window::allowsAutomaticWindowTabbing());
    EXPECT_TRUE(kit::Application::shared()->isAutomaticCustomizeTouchBarMenuItemEnabled());
}

TEST_F(AppDelegateTest, ALaterLaunchWithoutCompletedOnboardingShowsItAgainAndIsNoFirstLaunch)
{
    preferences()->setInt(3, "runCount");
    launch();

    EXPECT_EQ(eventNames(), (std::vector<std::string> { "Parvex.UserInteraction", "Parvex.UserInteraction.launch",
                                "AppDelegate.onboardingStarted" }));
    EXPECT_TRUE(onboardingShown());
    EXPECT_EQ(preferences()->getInt("runCount"), 4);
}

TEST_F(AppDelegateTest, TheFirstScreenFollowsItsRules)
{
    struct Case {
        char const* name;
        long long runCount;
        std::optional<std::string> lastVersion;
        bool pendingIntegration;
        Screen screen;
        std::size_t pages; // of the onboarding window; 0 without one
    };
    Case const cases[] = {
        // The version that last launched is older: its what's-new pages come, read before the
        // running version is recorded.
        { "an update", 5, "2.0", false, Screen::WhatsNew, 1 },
        { "the second launch", 1, MainProgram::kVersion, false, Screen::ScreenTime, 1 },
        { "the second launch with an integration set-up pending", 1, MainProgram::kVersion, true, Screen::MainWindow, 0 },
        { "a later launch", 2, MainProgram::kVersion, false, Screen::MainWindow, 0 },
        { "no version recorded yet", 1, std::nullopt, false, Screen::ScreenTime, 1 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::testing::TemporaryHome home;
        kit::testing::UIEnvironment ui;
        resetForNextCase();
        if (c.pendingIntegration)
            ResumableIntegrationSetup::setPendingResumableIntegration(IntegrationDescriptor::Case::screenTime);
        launchAfterOnboarding(c.runCount, c.lastVersion);

        EXPECT_EQ(delegate()->firstScreen(), c.screen);
        EXPECT_EQ(mainWindowShown(), c.screen == Screen::MainWindow);
        EXPECT_EQ(onboardingShown(), c.pages > 0);
        if (c.pages > 0) {
            EXPECT_EQ(delegate()->onboardingController()->viewControllers().size(), c.pages);
            EXPECT_FALSE(onboardingCloseButtonHidden());
        }
        EXPECT_EQ(WhatsNewScreenHandler::sharedInstance().lastLaunchedVersion(), std::optional<std::string>(MainProgram::kVersion));
        // The main window logs the interaction each time it becomes key, the launch only the first time.
        std::vector<std::string> events { "Parvex.UserInteraction", "Parvex.UserInteraction.launch" };
        if (c.screen == Screen::MainWindow)
            events.insert(events.end(), { "Parvex.UserInteraction", "Parvex.UserInteraction.windowDidBecomeKey", HelperHelper::kLaunchEvent });
        EXPECT_EQ(eventNames(), events);
    }
}

TEST_F(AppDelegateTest, ThePreferenceDomainsAreCopiedToTheirFallbacks)
{
    auto defaults = kit::UserDefaults::standard();
    defaults->setPersistentDomain({ { "runCount", kit::Value(7) }, { "someList", kit::Value::Array { kit::Value("a") } } },
        MainAppPreferences::kDefaultsDomainName);
    launch();
    // The copies run on a queue of their own, here on the main loop once it runs.
    m_clock.runUntilIdle();

    for (auto const* domain : { MainAppPreferences::kDefaultsDomainName, HelperPreferences::kDefaultsDomainName }) {
        SCOPED_TRACE(domain);
        auto copy = defaults->persistentDomain(std::string(domain) + PreferencesHolder::kFallbackDomainSuffix);
        EXPECT_EQ(copy, defaults->persistentDomain(domain));
    }
    auto copy = defaults->persistentDomain(std::string(MainAppPreferences::kDefaultsDomainName) + PreferencesHolder::kFallbackDomainSuffix);
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->at("someList"), (kit::Value(kit::Value::Array { kit::Value("a") })));
}

TEST_F(AppDelegateTest, InAppNoticesAreCheckedUnlessTurnedOff)
{
    launch();
    EXPECT_EQ(InAppNotices::shared().checkCount(), 1);
    EXPECT_EQ(InAppNotices::shared().noticesURL(), std::optional<std::string>("https://updates.movira.example/notifications/info.quenfold.Movira2.plist"));
    EXPECT_TRUE(InAppNotices::shared().showsNoticesOnFirstLaunch());

    kit::testing::UIEnvironment ui;
    resetForNextCase();
    preferences()->setBool(true, InAppNotices::kNoticesDisabledKey);
    launch();
    EXPECT_EQ(InAppNotices::shared().checkCount(), 0);
}

TEST_F(AppDelegateTest, WorkQueuedWhileLaunchingRunsOnceInOrderAfterTheFirstWindow)
{
    std::vector<std::string> ran;
    // Apple events are let through between will- and did-finish-launching.
    for (auto const* name : { "first", "second" }) {
        kit::Application::shared()->queueAppleEvent([this, &ran, name] {
            delegate()->performAfterFinishLaunching([this, &ran, name] {
                EXPECT_TRUE(onboardingShown());
                ran.push_back(name);
            });
        });
    }
    launch();
    EXPECT_EQ(ran, (std::vector<std::string> { "first", "second" }));
    EXPECT_EQ(delegate()->queuedWorkCount(), 0u);

    delegate()->performAfterFinishLaunching([&ran] { ran.push_back("after"); });
    EXPECT_EQ(ran.back(), "after");
    EXPECT_EQ(delegate()->queuedWorkCount(), 0u);
}

TEST_F(AppDelegateTest, GetURLEventsWithoutATextAreDropped)
{
    launch();
    auto& manager = kit::AppleEventManager::shared();
    EXPECT_TRUE(manager.hasEventHandler(kit::kInternetEventClass, kit::kGetURLEventID));
    kit::AppleEvent withoutObject(kit::kInternetEventClass, kit::kGetURLEventID);
    kit::AppleEvent withNumber(kit::kInternetEventClass, kit::kGetURLEventID);
    withNumber.setParameter(kit::kDirectObjectKeyword, kit::Value(3));
    for (auto const& event : { withoutObject, withNumber })
        EXPECT_TRUE(manager.dispatch(event).ok());
    EXPECT_EQ(delegate()->queuedWorkCount(), 0u);
}

TEST_F(AppDelegateTest, ClosingOnboardingRecordsWhatHappenedAndShowsTheMainWindow)
{
    struct Case {
        char const* name;
        bool completedBefore; // the first-run onboarding was completed on an earlier launch
        std::function<void(AppDelegateTest&)> close;
        std::vector<std::string> events;
        bool completed;
        int flushes;
        bool mainWindow;
    };
    Case const cases[] = {
        { "completed", false, [](AppDelegateTest& test) { test.finishOnboarding(); },
            { "AppDelegate.initialOnboardingClosed", "AppDelegate.initialOnboardingCompleted", "Parvex.UserInteraction",
                "Parvex.UserInteraction.windowDidBecomeKey", HelperHelper::kLaunchEvent }, true, 1, true },
        { "abandoned", false, [](AppDelegateTest& test) { test.delegate()->onboardingController()->close(); },
            { "AppDelegate.initialOnboardingClosed", "AppDelegate.initialOnboardingAbandoned", "Parvex.UserInteraction",
                "Parvex.UserInteraction.windowDidBecomeKey", HelperHelper::kLaunchEvent }, false, 1,
            true },
        // The quit flow logs and flushes itself (once), and builds no window.
        { "while quitting", false, [](AppDelegateTest&) { kit::Application::shared()->terminate(); },
            { "AppDelegate.terminatingDuringOnboarding", "AppDelegate.initialOnboardingClosed", "AppDelegate.initialOnboardingAbandoned" },
            false, 1, false },
        // Only the new main window's launch event.
        { "what's new", true, [](AppDelegateTest& test) { test.delegate()->onboardingController()->window()->performClose(); },
            { "Parvex.UserInteraction", "Parvex.UserInteraction.windowDidBecomeKey", HelperHelper::kLaunchEvent }, true, 0, true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::testing::TemporaryHome home;
        kit::testing::UIEnvironment ui;
        resetForNextCase();
        if (c.completedBefore)
            launchAfterOnboarding(3, "2.0");
        else
            launch();
        ASSERT_TRUE(onboardingShown());
        auto before = eventCount();

        c.close(*this);

        EXPECT_EQ(eventNames(before), c.events);
        EXPECT_EQ(preferences()->onboardingHasCompleted(), c.completed);
        EXPECT_EQ(flushes(), c.flushes);
        EXPECT_EQ(delegate()->onboardingController(), nullptr);
        EXPECT_EQ(mainWindowShown(), c.mainWindow);
        EXPECT_EQ(delegate()->mainWindowController() != nullptr, c.mainWindow);
    }
}

TEST_F(AppDelegateTest, TheTwoWindowsAreNeverOpenTogetherAndAClosedMainWindowIsNotReused)
{
    launchAfterOnboarding(2);
    auto first = delegate()->mainWindowController();
    ASSERT_TRUE(mainWindowShown());
    auto firstWindow = first->window();

    auto application = kit::Application::shared();
    ASSERT_TRUE(application->sendAction(AppDelegate::kShowOnboardingAction, nullptr, nullptr));
    EXPECT_TRUE(onboardingShown());
    EXPECT_FALSE(onboardingCloseButtonHidden());
    EXPECT_EQ(delegate()->mainWindowController(), nullptr);
    EXPECT_FALSE(firstWindow->isVisible());

    // While onboarding shows, the other pages are not offered on top of it.
    auto onboarding = delegate()->onboardingController();
    for (auto const* action : { AppDelegate::kShowOnboardingAction, AppDelegate::kShowNewsletterSignupFormAction,
             AppDelegate::kShowSyncLoginFormAction }) {
        SCOPED_TRACE(action);
        application->sendAction(action, nullptr, nullptr);
        EXPECT_EQ(delegate()->onboardingController(), onboarding);
    }
    delegate()->syncPreferencesControllerRequestedLogin();
    EXPECT_EQ(delegate()->onboardingController(), onboarding);
    // Nor by any other caller: the open window keeps its controller.
    delegate()->showOnboardingWindow(false);
    EXPECT_EQ(delegate()->onboardingController(), onboarding);
    EXPECT_FALSE(onboardingCloseButtonHidden());
    std::size_t visibleWindows = 0;
    for (auto const& window : application->windows())
        visibleWindows += window->isVisible();
    EXPECT_EQ(visibleWindows, 1u);

    onboarding->window()->performClose();
    ASSERT_TRUE(mainWindowShown());
    EXPECT_NE(delegate()->mainWindowController(), first);
    EXPECT_FALSE(onboardingShown());
    // Closing onboarding brought the main window in the same turn: nothing quits.
    m_clock.runUntilIdle();
    EXPECT_FALSE(application->hasTerminated());
}

TEST_F(AppDelegateTest, TheNewsletterAndSignInPagesComeAloneWithACloseButton)
{
    launchAfterOnboarding(2);
    auto application = kit::Application::shared();
    application->sendAction(AppDelegate::kShowNewsletterSignupFormAction, nullptr, nullptr);
    ASSERT_TRUE(onboardingShown());
    auto pages = delegate()->onboardingController()->viewControllers();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<NewsletterOnboardingController>(pages[0]), nullptr);
    EXPECT_FALSE(onboardingCloseButtonHidden());
    delegate()->onboardingController()->close();

    application->sendAction(AppDelegate::kShowSyncLoginFormAction, nullptr, nullptr);
    ASSERT_TRUE(onboardingShown());
    pages = delegate()->onboardingController()->viewControllers();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(std::dynamic_pointer_cast<SyncLoginController>(pages[0]), nullptr);
}

TEST_F(AppDelegateTest, WithoutADatabaseTheSignInFormAndTheSampleEntitiesAreLeftOut)
{
    launchAfterOnboarding(2);
    DatabaseWrapper::setSharedInstance(nullptr);
    delegate()->syncPreferencesControllerRequestedLogin();
    EXPECT_EQ(delegate()->onboardingController(), nullptr);
    delegate()->createSampleEntitiesIfNeeded();
    EXPECT_TRUE(mainWindowShown());
}

TEST_F(AppDelegateTest, AStoryboardSceneOfAnotherKindLeavesTheSlotEmptyAndIsTriedAgain)
{
    launchAfterOnboarding(2);
    ASSERT_TRUE(delegate()->mainWindowController());
    delegate()->showMainWindow();
    auto existing = delegate()->mainWindowController();
    delegate()->showMainWindow();
    EXPECT_EQ(delegate()->mainWindowController(), existing);

    kit::Application::shared()->sendAction(AppDelegate::kShowOnboardingAction, nullptr, nullptr);
    kit::Storyboard::registerController(MainWindowController::kStoryboardName, MainWindowController::kStoryboardIdentifier,
        [](kit::Storyboard const&) -> std::shared_ptr<kit::Object> { return std::make_shared<kit::WindowController>(); });
    delegate()->onboardingController()->close();
    EXPECT_EQ(delegate()->mainWindowController(), nullptr);

    MainWindowController::registerInStoryboard();
    delegate()->showMainWindow();
    EXPECT_TRUE(mainWindowShown());
}

TEST_F(AppDelegateTest, QuittingDuringTheFirstOnboardingWaitsTwoSecondsAfterFlushing)
{
    launch();
    auto application = kit::Application::shared();
    auto before = eventCount();
    application->terminate();

    EXPECT_TRUE(delegate()->isTerminating());
    EXPECT_EQ(eventNames(before), (std::vector<std::string> { "AppDelegate.terminatingDuringOnboarding",
                                      "AppDelegate.initialOnboardingClosed", "AppDelegate.initialOnboardingAbandoned" }));
    EXPECT_EQ(AnalyticsWrapper::loggedEvents()[before].flags, AnalyticsWrapper::kCriticalFlag);
    EXPECT_FALSE(onboardingShown());
    EXPECT_EQ(flushes(), 1);
    EXPECT_EQ(delegate()->mainWindowController(), nullptr);

    m_clock.advance(1.999);
    EXPECT_EQ(application->state(), kit::Application::State::AwaitingTerminateReply);
    EXPECT_EQ(delegate()->mainWindowController(), nullptr);
    m_clock.advance(0.001);
    EXPECT_TRUE(application->hasTerminated());
    EXPECT_EQ(flushes(), 1);
}

TEST_F(AppDelegateTest, QuittingBeforeOnboardingWasEverCompletedTakesTheDelayedPathWithoutAWindow)
{
    launch();
    delegate()->onboardingController()->close();
    ASSERT_TRUE(mainWindowShown());
    *m_flushes = 0;
    auto before = eventCount();

    auto application = kit::Application::shared();
    application->terminate();
    EXPECT_EQ(eventNames(before), (std::vector<std::string> { "AppDelegate.terminatingDuringOnboarding" }));
    EXPECT_EQ(flushes(), 1);
    m_clock.advance(2.0);
    EXPECT_TRUE(application->hasTerminated());
}

TEST_F(AppDelegateTest, QuittingAfterACompletedOnboardingIsImmediateAndAsksTheDatabaseToFlush)
{
    launchAfterOnboarding(2);
    auto flushRequests = std::make_shared<int>(0);
    kit::DisposeBag observations;
    kit::NotificationCenter::defaultCenter()
        .addObserver(DatabaseWrapper::kFlushRequestedNotification, [flushRequests](kit::Notification const&) { ++*flushRequests; })
        .disposedBy(observations);
    auto before = eventCount();

    auto application = kit::Application::shared();
    application->terminate();
    EXPECT_TRUE(application->hasTerminated());
    EXPECT_TRUE(delegate()->isTerminating());
    // The time the window was on screen is reported before the program ends.
    EXPECT_EQ(eventNames(before), std::vector<std::string> { ScreenDurationTracker::kEvent });
    EXPECT_EQ(flushes(), 0);
    EXPECT_EQ(*flushRequests, 1);
}

TEST_F(AppDelegateTest, ClosingTheLastWindowQuits)
{
    launchAfterOnboarding(2);
    delegate()->mainWindowController()->window()->performClose();
    m_clock.runUntilIdle();
    EXPECT_TRUE(kit::Application::shared()->hasTerminated());
}

}

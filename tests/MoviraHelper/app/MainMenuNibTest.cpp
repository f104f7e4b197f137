#include "MoviraHelper/app/MainMenuNib.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "MoviraHelper/app/TrackerActions.h"
#include "TrackerTestSupport.h"
#include "frameworks/MoviraLegacy/MVStartupManager.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/StatusBarButton.h"
#include "kit/ui/StatusItem.h"

using namespace tracker_testing;
using ::testing::ElementsAre;

namespace {

constexpr double kMinute = 60;
constexpr double kHour = 3600;

class MainMenuNibTest : public TrackerTest {
protected:
    MainMenuNibTest() { launch(); }

    std::shared_ptr<kit::Menu> const& menu() const { return delegate()->statusMenu(); }
    std::shared_ptr<kit::MenuItem> item(char const* action) const
    {
        auto found = menu()->itemWithAction(action);
        EXPECT_TRUE(found) << action;
        return found;
    }
    // The user clicks the status item; the menu opens and its items are validated.
    void openMenu() const
    {
        menu()->close();
        delegate()->statusItem()->button()->performClick();
        EXPECT_TRUE(menu()->isOpen());
    }
    void choose(char const* action) const
    {
        openMenu();
        auto chosen = item(action);
        ASSERT_TRUE(chosen);
        ASSERT_TRUE(menu()->chooseItem(chosen)) << action;
    }
    void choosePause(long seconds) const
    {
        openMenu();
        auto submenu = item(TrackerActions::kPauseTrackingForContainer)->submenu();
        ASSERT_TRUE(submenu);
        submenu->open();
        std::shared_ptr<kit::MenuItem> chosen;
        for (auto const& entry : submenu->items()) {
            if (!entry->isSeparatorItem() && entry->tag() == seconds)
                chosen = entry;
        }
        ASSERT_TRUE(chosen) << seconds;
        ASSERT_TRUE(submenu->chooseItem(chosen));
    }
    std::string pauseTitle() const
    {
        openMenu();
        auto title = item(TrackerActions::kPauseTrackingForContainer)->title();
        menu()->close();
        return title;
    }
    static bool tracking() { return InfoLogger::sharedInstance()->shouldTrack(); }

    std::shared_ptr<OngoingTaskActivityManager> timers() const
    {
        return DatabaseWrapper::sharedInstance()->activityWriter()->ongoingTaskActivityManager();
    }
    void startTimer() const
    {
        TaskActivityDescriptor descriptor;
        descriptor.start = kit::Date::now();
        descriptor.title = "Review";
        ASSERT_TRUE(timers()->startTaskActivity(descriptor).ok());
    }
};

TEST_F(MainMenuNibTest, MenuHoldsTheItemsTheTrackerValidates)
{
    for (auto const* action : { TrackerActions::kShowCurrentTaskInfo, TrackerActions::kTotalTimeSpentToday, TrackerActions::kSyncStatus, TrackerActions::kStartTask, TrackerActions::kStopTask,
             TrackerActions::kEditRunningOrLatestTask, TrackerActions::kToggleTracking, TrackerActions::kPauseTrackingForContainer, TrackerActions::kStartMainApplication,
             TrackerActions::kToggleAutomaticLaunch, TrackerActions::kToggleAskAfterIdle, TrackerActions::kAskToQuit }) {
        SCOPED_TRACE(action);
        auto found = item(action);
        ASSERT_TRUE(found);
        EXPECT_EQ(std::dynamic_pointer_cast<MVHelperAppDelegate>(found->target()), delegate());
    }
    EXPECT_EQ(item(TrackerActions::kAskToQuit)->keyEquivalent(), "q");
    EXPECT_EQ(item(TrackerActions::kStartMainApplication)->keyEquivalent(), "o");
    auto pauses = item(TrackerActions::kPauseTrackingForContainer)->submenu();
    ASSERT_TRUE(pauses);
    std::vector<long> tags;
    for (auto const& entry : pauses->items()) {
        if (!entry->isSeparatorItem()) {
            EXPECT_EQ(entry->action(), kit::Selector(TrackerActions::kPauseTrackingFor));
            tags.push_back(entry->tag());
        }
    }
    EXPECT_THAT(tags, ElementsAre(300, 900, 1800, 3600, 7200, 14400, 0));
    EXPECT_EQ(delegate()->syncStatusMenuItem(), item(TrackerActions::kSyncStatus));
    EXPECT_EQ(delegate()->taskStatusMenuItem(), item(TrackerActions::kShowCurrentTaskInfo));
    EXPECT_EQ(delegate()->productivityScoreMenuItem(), item(TrackerActions::kTotalTimeSpentToday));
}

TEST_F(MainMenuNibTest, PausingForThirtyMinutesResumesOnTheWallClockTimer)
{
    EXPECT_EQ(pauseTitle(), "Pause App Tracking for…");
    choosePause(30 * 60);
    EXPECT_FALSE(tracking());
    EXPECT_TRUE(delegate()->statusItem()->button()->appearsDisabled());
    ASSERT_TRUE(delegate()->resumeTrackingTimer());
    EXPECT_EQ(delegate()->resumeTrackingFireDate(), m_clock.now().addingTimeInterval(30 * kMinute));
    EXPECT_EQ(pauseTitle(), "Paused for the next 30m");

    m_clock.advance(10 * kMinute + 5);
    EXPECT_EQ(pauseTitle(), "Paused for the next 19m 55s");
    m_clock.advance(20 * kMinute - 6);
    EXPECT_FALSE(tracking());
    m_clock.advance(2);
    EXPECT_TRUE(tracking());
    EXPECT_FALSE(delegate()->resumeTrackingTimer());
    EXPECT_FALSE(delegate()->statusItem()->button()->appearsDisabled());
    EXPECT_EQ(pauseTitle(), "Pause App Tracking for…");
}

TEST_F(MainMenuNibTest, SleepingPastTheEndOfAPauseResumesAtWake)
{
    choosePause(30 * 60);
    m_clock.advance(60);
    // The machine sleeps for two hours: the wall clock moves, the uptime does not.
    m_clock.setNow(m_clock.now().addingTimeInterval(2 * kHour));
    EXPECT_FALSE(tracking());
    m_clock.runUntilIdle();
    EXPECT_TRUE(tracking());
}

TEST_F(MainMenuNibTest, ToggleItemPausesUntilTomorrowAndResumes)
{
    openMenu();
    EXPECT_EQ(item(TrackerActions::kToggleTracking)->title(), "Pause until Tomorrow");
    choose(TrackerActions::kToggleTracking);
    EXPECT_FALSE(tracking());
    auto untilTomorrow = HelperHelper::sharedInstance()->secondsUntilTomorrow();
    ASSERT_GT(untilTomorrow, 0);
    EXPECT_EQ(delegate()->resumeTrackingFireDate(), m_clock.now().addingTimeInterval(untilTomorrow));

    openMenu();
    EXPECT_EQ(item(TrackerActions::kToggleTracking)->title(), "Resume App Tracking");
    choose(TrackerActions::kToggleTracking);
    EXPECT_TRUE(tracking());
    EXPECT_FALSE(delegate()->resumeTrackingTimer());
}

TEST_F(MainMenuNibTest, ResumingCancelsTheTimedPause)
{
    choosePause(3600);
    m_clock.advance(kMinute);
    choose(TrackerActions::kToggleTracking);
    ASSERT_TRUE(tracking());
    // Paused again until resumed: the first pause's timer must not end this one.
    choosePause(0);
    EXPECT_FALSE(delegate()->resumeTrackingTimer());
    EXPECT_EQ(pauseTitle(), "Pause App Tracking for…");
    m_clock.advance(2 * kHour);
    EXPECT_FALSE(tracking());
}

TEST_F(MainMenuNibTest, TimerItemsFollowTheRunningTimerAndTheShortcut)
{
    struct Case {
        char const* name;
        bool running;
        bool shortcut;
        std::string startTitle;
        std::string startKey;
        std::string stopKey;
        bool stopHidden;
    };
    KeyboardShortcut controlOptionT { .keyCode = 17, .characters = "T", .modifierFlags = kit::ModifierFlags::Control | kit::ModifierFlags::Option };
    for (auto const& c : std::vector<Case> {
             { "no timer, no shortcut", false, false, "Start Timer…", "", "", true },
             { "no timer, a shortcut", false, true, "Start Timer…", "t", "", true },
             { "a timer, a shortcut", true, true, "Switch Timer…", "", "t", false },
             { "a timer, no shortcut", true, false, "Switch Timer…", "", "", false },
         }) {
        SCOPED_TRACE(c.name);
        setStartTaskShortcut(*HelperPreferences::sharedInstance(), c.shortcut ? std::optional(controlOptionT) : std::nullopt);
        if (c.running && !timers()->hasRunningActivity())
            startTimer();
        if (!c.running && timers()->hasRunningActivity())
            timers()->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);
        openMenu();
        auto start = item(TrackerActions::kStartTask);
        auto stop = item(TrackerActions::kStopTask);
        EXPECT_EQ(start->title(), c.startTitle);
        EXPECT_FALSE(start->isHidden());
        EXPECT_EQ(start->keyEquivalent(), c.startKey);
        EXPECT_EQ(start->keyEquivalentModifierMask(), c.startKey.empty() ? kit::ModifierFlags::None : controlOptionT.modifierFlags);
        EXPECT_EQ(stop->keyEquivalent(), c.stopKey);
        EXPECT_EQ(stop->keyEquivalentModifierMask(), c.stopKey.empty() ? kit::ModifierFlags::None : controlOptionT.modifierFlags);
        EXPECT_EQ(stop->isHidden(), c.stopHidden);
        EXPECT_TRUE(start->isEnabled());
        EXPECT_TRUE(item(TrackerActions::kEditRunningOrLatestTask)->isEnabled());
    }
}

TEST_F(MainMenuNibTest, TimerItemsAreDisabledWithoutADatabase)
{
    DatabaseWrapper::setSharedInstance(nullptr);
    openMenu();
    EXPECT_FALSE(item(TrackerActions::kStartTask)->isEnabled());
    EXPECT_FALSE(item(TrackerActions::kStopTask)->isEnabled());
    EXPECT_FALSE(item(TrackerActions::kEditRunningOrLatestTask)->isEnabled());
    EXPECT_TRUE(item(TrackerActions::kToggleTracking)->isEnabled());
}

TEST_F(MainMenuNibTest, StoppingFromTheMenuStopsTheTimer)
{
    startTimer();
    choose(TrackerActions::kStopTask);
    EXPECT_FALSE(timers()->hasRunningActivity());
}

TEST_F(MainMenuNibTest, InformationLinesAreShownButCannotBeChosen)
{
    openMenu();
    for (auto const* action : { TrackerActions::kTotalTimeSpentToday, TrackerActions::kShowCurrentTaskInfo }) {
        SCOPED_TRACE(action);
        EXPECT_FALSE(item(action)->isHidden());
        EXPECT_FALSE(item(action)->isEnabled());
    }
}

TEST_F(MainMenuNibTest, SyncStatusLineFollowsItsSetting)
{
    auto line = item(TrackerActions::kSyncStatus);
    delegate()->updateSyncStatusItemWithTitle("Synced just now");
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(line->title(), "");
    openMenu();
    EXPECT_TRUE(line->isHidden());
    EXPECT_FALSE(line->isEnabled());

    defaults()->set(StatusMenuController::kShouldShowSyncStatusItemKey, true);
    delegate()->updateSyncStatusItemWithTitle("Synced just now");
    EXPECT_FALSE(line->isHidden());
    EXPECT_EQ(line->title(), "Synced just now");
    delegate()->updateSyncStatusItemWithTitle(std::nullopt);
    EXPECT_TRUE(line->isHidden());
    EXPECT_EQ(line->title(), "");
    line->setTitle("Sync Status");
    line->setHidden(false);
    menu()->validate(*line);
    EXPECT_NE(line->title(), "Sync Status") << "the placeholder title is replaced";
    EXPECT_FALSE(line->isEnabled());
}

TEST_F(MainMenuNibTest, LoginAndIdleItemsShowAndToggleTheirSettings)
{
    auto preferences = HelperPreferences::sharedInstance();
    openMenu();
    EXPECT_EQ(item(TrackerActions::kToggleAutomaticLaunch)->state(), kit::ControlStateValue::Off);
    EXPECT_EQ(item(TrackerActions::kToggleAskAfterIdle)->state(), kit::ControlStateValue::Off);
    EXPECT_TRUE(item(TrackerActions::kToggleAskAfterIdle)->isEnabled()) << "idle time is suspended by default";

    choose(TrackerActions::kToggleAutomaticLaunch);
    EXPECT_TRUE(MVStartupManager::shouldStartAtLogin());
    choose(TrackerActions::kToggleAskAfterIdle);
    EXPECT_TRUE(preferences->shouldAskForTaskAfterIdle());
    openMenu();
    EXPECT_EQ(item(TrackerActions::kToggleAutomaticLaunch)->state(), kit::ControlStateValue::On);
    EXPECT_EQ(item(TrackerActions::kToggleAskAfterIdle)->state(), kit::ControlStateValue::On);

    preferences->setShouldSuspendTrackingUponIdle(false);
    openMenu();
    EXPECT_FALSE(item(TrackerActions::kToggleAskAfterIdle)->isEnabled());
}

TEST_F(MainMenuNibTest, KeepTrackingWithTheCheckboxLeftOnQuitsWithoutAskingNextTime)
{
    m_alerts.answer(kit::testing::AlertAnswer::buttonTitled("Keep Tracking"));
    choose(TrackerActions::kAskToQuit);
    ASSERT_EQ(m_alerts.count(), 1u);
    auto const& question = m_alerts.last();
    EXPECT_EQ(question.messageText, "Do you really wish to quit the Movira tracker app?");
    EXPECT_EQ(question.informativeText, "Movira can only track your activities while the tracker app is running.");
    EXPECT_THAT(question.buttonTitles, ElementsAre("Keep Tracking", "Quit Movira Tracker"));
    EXPECT_TRUE(question.suppressionInitiallyOn);
    auto app = kit::Application::shared();
    EXPECT_FALSE(app->hasTerminated());
    EXPECT_EQ(defaults()->boolForKey(MVHelperAppDelegate::kShouldQuitHelperFromMenuItemKey), true);
    EXPECT_FALSE(defaults()->arrayForKey(MVHelperAppDelegate::kLastManualQuitsKey));

    choose(TrackerActions::kAskToQuit);
    EXPECT_EQ(m_alerts.count(), 1u) << "no second question";
    m_clock.runUntilIdle();
    EXPECT_TRUE(app->hasTerminated());
    auto quits = defaults()->arrayForKey(MVHelperAppDelegate::kLastManualQuitsKey);
    ASSERT_TRUE(quits);
    EXPECT_EQ(quits->size(), 1u);
}

TEST_F(MainMenuNibTest, QuittingWithTheCheckboxOffAsksAgainNextTime)
{
    m_alerts.answer(kit::testing::AlertAnswer::buttonTitled("Quit Movira Tracker").withSuppression(false));
    choose(TrackerActions::kAskToQuit);
    EXPECT_FALSE(defaults()->boolForKey(MVHelperAppDelegate::kShouldQuitHelperFromMenuItemKey));
    m_clock.runUntilIdle();
    EXPECT_TRUE(kit::Application::shared()->hasTerminated());
}

TEST_F(MainMenuNibTest, SevenQuitsKeepTheFiveNewestFirst)
{
    std::vector<kit::Date> dates;
    for (int i = 0; i < 7; ++i) {
        m_clock.advance(kMinute);
        dates.push_back(m_clock.now());
        delegate()->logQuitEvent();
    }
    auto quits = defaults()->arrayForKey(MVHelperAppDelegate::kLastManualQuitsKey);
    ASSERT_TRUE(quits);
    std::vector<kit::Date> stored;
    for (auto const& value : *quits)
        stored.push_back(value.asDate().value_or(kit::Date()));
    EXPECT_THAT(stored, ElementsAre(dates[6], dates[5], dates[4], dates[3], dates[2]));
}

TEST_F(MainMenuNibTest, OpeningTheMenuWithOptionHeldLaunchesTheMainProgram)
{
    openMenu();
    EXPECT_FALSE(m_desktop->application(kMainAppPid)->isRunning());
    kit::Event::setCurrentModifierFlags(kit::ModifierFlags::Option);
    openMenu();
    EXPECT_TRUE(m_desktop->application(kMainAppPid)->isRunning());
    EXPECT_TRUE(menu()->isOpen());
    EXPECT_EQ(eventsNamed(StatusMenuController::kMenuWillOpenEvent).size(), 2u);
}

TEST_F(MainMenuNibTest, StartTaskShortcutStartsOrStopsTheTimerAndWithShiftEdits)
{
    setStartTaskShortcut(*HelperPreferences::sharedInstance(),
        KeyboardShortcut { .keyCode = 17, .characters = "t", .modifierFlags = kit::ModifierFlags::Control | kit::ModifierFlags::Option });
    auto const& binder = ShortcutBinder::shared();
    auto const& editBinder = delegate()->editTaskShortcutBinder();
    auto controlOption = kit::ModifierFlags::Control | kit::ModifierFlags::Option;

    auto windowsBefore = kit::Application::shared()->windows().size();
    EXPECT_TRUE(binder->handleShortcut(17, controlOption));
    EXPECT_EQ(eventsNamed(MVHelperAppDelegate::kStartTaskEvent).size(), 1u);
    EXPECT_GT(kit::Application::shared()->windows().size(), windowsBefore) << "the start-timer editor opened";
    EXPECT_FALSE(editBinder->handleShortcut(17, controlOption));

    startTimer();
    EXPECT_TRUE(binder->handleShortcut(17, controlOption));
    EXPECT_FALSE(timers()->hasRunningActivity());
    EXPECT_EQ(eventsNamed(MVHelperAppDelegate::kStartTaskEvent).size(), 1u);

    auto windowsBeforeEdit = kit::Application::shared()->windows().size();
    EXPECT_FALSE(binder->handleShortcut(17, controlOption | kit::ModifierFlags::Shift));
    EXPECT_TRUE(editBinder->handleShortcut(17, controlOption | kit::ModifierFlags::Shift));
    EXPECT_GT(kit::Application::shared()->windows().size(), windowsBeforeEdit) << "the editor of the latest entry opened";

    // A reload binds again, without a second action for the same key.
    kit::NotificationCenter::defaultCenter().post(HelperHelper::kFullStateReloadNotification);
    EXPECT_EQ(editBinder, delegate()->editTaskShortcutBinder());
    EXPECT_EQ(binder->boundDefaultsKeys().size(), 1u);
}

TEST_F(MainMenuNibTest, StartTaskRequestShowsTheStartEditor)
{
    kit::NotificationCenter::defaultCenter().post(OngoingTaskActivityManager::kStartTaskRequestedNotification);
    EXPECT_EQ(eventsNamed(MVHelperAppDelegate::kStartTaskEvent).size(), 1u);
    EXPECT_EQ(eventsNamed(StatusMenuController::kUserInteractionEvent).size(), 1u);
}

TEST_F(MainMenuNibTest, AppearanceChangesAreThrottledToOneRequestInTenSeconds)
{
    auto const& bar = kit::StatusBar::system();
    auto first = m_clock.now();
    bar->setAppearance(kit::Appearance::darkAqua());
    EXPECT_EQ(delegate()->lastEffectiveAppearanceChangeDispatched(), first);
    m_clock.advance(3);
    bar->setAppearance(kit::Appearance::aqua());
    m_clock.advance(3);
    bar->setAppearance(kit::Appearance::darkAqua());
    EXPECT_EQ(delegate()->lastEffectiveAppearanceChangeDispatched(), first);
    m_clock.advance(5);
    bar->setAppearance(kit::Appearance::aqua());
    EXPECT_EQ(delegate()->lastEffectiveAppearanceChangeDispatched(), m_clock.now());
}

TEST_F(MainMenuNibTest, StatusItemVisibilityFollowsThePreference)
{
    HelperPreferences::sharedInstance()->setStatusItemVisible(false);
    delegate()->updateStatusItemProperties();
    EXPECT_FALSE(delegate()->statusItem()->isVisible());
    HelperPreferences::sharedInstance()->setStatusItemVisible(true);
    kit::DistributedNotificationCenter::defaultCenter().postDistributed(MVHelperAppDelegate::kAppleInterfaceThemeChangedNotification);
    EXPECT_TRUE(delegate()->statusItem()->isVisible());
}

TEST_F(MainMenuNibTest, SwitchingSpacesRedrawsTheStatusItem)
{
    HelperPreferences::sharedInstance()->setStatusItemVisible(false);
    m_desktop->switchSpace();
    m_clock.runUntilIdle();
    EXPECT_FALSE(delegate()->statusItem()->isVisible()) << "the provider asked for a redraw";
}

TEST_F(MainMenuNibTest, TheStatusItemIsHighlightedWhileTheMenuIsOpen)
{
    openMenu();
    EXPECT_TRUE(StatusItemInfoProvider::sharedInstance()->isStatusItemHighlighted());
    menu()->close();
    EXPECT_FALSE(StatusItemInfoProvider::sharedInstance()->isStatusItemHighlighted());
}

}

#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include <thread>

#include "MainWindowTestSupport.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/MenuItem.h"

using namespace mainwindowtest;

namespace {

class MainWindowTimerControlsTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        m_tracker = OngoingTaskActivityManager::create(db, OngoingTaskActivityManager::Mode::tracker);
    }
    void TearDown() override { m_tracker.reset(); }

    std::int64_t insertProject(std::string const& title, std::optional<std::string> color)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertProject({ .title = title, .color = std::move(color) });
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            return {};
        });
        EXPECT_TRUE(status.ok());
        return id;
    }
    // The tracker starts a timer; the window hears of it as from the other program.
    void startTimer(std::optional<std::string> title, std::optional<std::int64_t> projectID)
    {
        TaskActivityDescriptor descriptor;
        descriptor.start = m_clock.now().addingTimeInterval(-60);
        descriptor.title = std::move(title);
        descriptor.projectID = projectID;
        ASSERT_TRUE(m_tracker->startTaskActivity(descriptor).ok());
        m_clock.runUntilIdle();
    }
    void stopTimer()
    {
        m_tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden,
            OngoingTaskActivityManager::StopCause::Manual);
        m_clock.runUntilIdle();
    }

    std::shared_ptr<OngoingTaskActivityManager> m_tracker;
};

TEST_F(MainWindowTimerControlsTest, TheStartStopButtonShowsTheTimer)
{
    enum class Timer { None, EntryTitleAndProject, ProjectTitleOnly, Untitled, FormatLikeTitle };
    struct Case {
        char const* name;
        Timer timer;
        std::optional<bool> tintKey;
        bool trackerTints;
        bool hideLabels;
        std::string text;
        char const* symbol;
        bool tinted;
    };
    Case const cases[] = {
        { "no timer", Timer::None, true, true, false, "Start Timer", "clock.badge.play", false },
        { "a cached title", Timer::EntryTitleAndProject, false, false, false, "Stop 'Write report'", "clock.badge.stop", false },
        { "only a project title", Timer::ProjectTitleOnly, false, false, false, "Stop 'Client'", "clock.badge.stop", false },
        { "neither", Timer::Untitled, false, false, false, "Stop Timer", "clock.badge.stop", false },
        { "a title that looks like a format", Timer::FormatLikeTitle, false, false, false, "Stop '50%@ of %d'", "clock.badge.stop", false },
        { "tint key true", Timer::EntryTitleAndProject, true, false, false, "Stop 'Write report'", "clock.badge.stop", true },
        { "tint key false beats the tracker", Timer::EntryTitleAndProject, false, true, false, "Stop 'Write report'", "clock.badge.stop", false },
        { "tint key missing, the tracker tints", Timer::EntryTitleAndProject, std::nullopt, true, false, "Stop 'Write report'", "clock.badge.stop", true },
        { "tint key missing, the tracker does not", Timer::EntryTitleAndProject, std::nullopt, false, false, "Stop 'Write report'", "clock.badge.stop", false },
        { "tint on, no project", Timer::Untitled, true, true, false, "Stop Timer", "clock.badge.stop", false },
        { "hidden labels, no timer", Timer::None, false, false, true, "Start Timer", "clock.badge.play", false },
        { "hidden labels, a timer", Timer::EntryTitleAndProject, false, false, true, "Stop 'Write report'", "clock.badge.stop", false },
    };
    auto client = insertProject("Client", "#3366CC");
    auto controller = loaded();
    auto const& button = *controller->startTaskActivityButton();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tintKey)
            preferences().setBool(*c.tintKey, MainWindowController::kColorStopTimerItemForCurrentTimerProjectKey);
        else
            preferences().removeObject(MainWindowController::kColorStopTimerItemForCurrentTimerProjectKey);
        setColorStatusItemForCurrentTaskProject(*HelperPreferences::sharedInstance(), c.trackerTints);
        preferences().setBool(c.hideLabels, MainWindowController::kHideToolbarButtonLabelsKey);
        switch (c.timer) {
        case Timer::None:
            stopTimer();
            break;
        case Timer::EntryTitleAndProject:
            startTimer("Write report", client);
            break;
        case Timer::ProjectTitleOnly:
            startTimer(std::nullopt, client);
            break;
        case Timer::Untitled:
            startTimer(std::nullopt, std::nullopt);
            break;
        case Timer::FormatLikeTitle:
            startTimer("50%@ of %d", std::nullopt);
            break;
        }
        controller->updateTaskActivityItems();

        EXPECT_EQ(button.title(), c.hideLabels ? "" : c.text);
        EXPECT_EQ(button.toolTip(), c.text);
        EXPECT_EQ(button.imagePosition(), c.hideLabels ? kit::ImagePosition::ImageOnly : kit::ImagePosition::ImageLeft);
        EXPECT_EQ(button.action(), kit::Selector(c.timer == Timer::None ? "startTaskActivity:" : "stopTaskActivity:"));
        EXPECT_EQ(button.lineBreakMode(), kit::LineBreakMode::ByTruncatingHead);
        EXPECT_EQ(button.imageScaling(), kit::ImageScaling::None);
        EXPECT_TRUE(button.isEnabled() && !button.isHidden());
        ASSERT_TRUE(button.image());
        if (c.tinted) {
            EXPECT_EQ(button.image()->source(), kit::Image::Source::Pixels);
        } else {
            EXPECT_EQ(button.image()->source(), kit::Image::Source::SystemSymbol);
            EXPECT_EQ(button.image()->name(), c.symbol);
        }
    }
}

TEST_F(MainWindowTimerControlsTest, TheAddButtonKeepsItsTitleAsTooltipOnceLabelsAreHidden)
{
    preferences().setBool(true, MainWindowController::kHideToolbarButtonLabelsKey);
    auto controller = loaded();
    auto const& button = *controller->addTaskActivityButton();
    for (int refresh = 0; refresh < 3; ++refresh)
        controller->updateTaskActivityItems();
    EXPECT_EQ(button.title(), "");
    EXPECT_EQ(button.toolTip(), "Add Time Entry");
    EXPECT_EQ(button.imagePosition(), kit::ImagePosition::ImageOnly);
    ASSERT_TRUE(button.image());
    EXPECT_EQ(button.image()->name(), "clock.badge.plus");
}

TEST_F(MainWindowTimerControlsTest, AChangeFromAnotherThreadRefreshesTheButtonsOnTheMainThread)
{
    auto controller = loaded();
    auto const& button = *controller->startTaskActivityButton();
    ASSERT_EQ(button.title(), "Start Timer");
    preferences().setBool(true, MainWindowController::kHideToolbarButtonLabelsKey);

    std::thread poster([] { kit::NotificationCenter::defaultCenter().post(TaskActivity::kDidChangePropertiesNotification); });
    poster.join();
    EXPECT_EQ(button.title(), "Start Timer") << "nothing changes off the main thread";
    m_clock.runUntilIdle();
    EXPECT_EQ(button.title(), "") << "the refresh ran once the main thread got to it";

    preferences().setBool(false, MainWindowController::kHideToolbarButtonLabelsKey);
    kit::NotificationCenter::defaultCenter().post(TaskActivity::kDidChangePropertiesNotification);
    EXPECT_EQ(button.title(), "Start Timer") << "on the main thread the refresh runs at once";
}

TEST_F(MainWindowTimerControlsTest, StoppingAsksTheTrackerOnlyWhileATimerAndATrackerRun)
{
    struct Case {
        char const* name;
        bool timer;
        bool tracker;
        bool posted;
        bool alert;
    };
    Case const cases[] = {
        { "no timer, no tracker", false, false, false, false },
        { "a timer, no tracker", true, false, false, true },
        { "a timer and a tracker", true, true, true, false },
    };
    auto controller = loaded();
    m_responder.setDefaultAnswer(kit::testing::AlertAnswer::button(0));
    int posts = 0;
    auto observation = kit::DistributedNotificationCenter::defaultCenter().addObserver(
        StopOngoingActivityNotification::notificationName(), [&](kit::Notification const&) { ++posts; });
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.tracker)
            startTracker();
        if (c.timer)
            startTimer("Write report", std::nullopt);
        auto alerts = m_responder.count();
        posts = 0;
        kit::Application::shared()->sendAction(MainWindowController::kStopTaskActivityAction, controller, controller->startTaskActivityButton());
        m_clock.runUntilIdle();
        EXPECT_EQ(posts, c.posted ? 1 : 0);
        EXPECT_EQ(m_responder.count(), alerts + (c.alert ? 1 : 0));
        if (c.alert) {
            EXPECT_EQ(m_responder.last().messageText, "Please make sure the Movira tracker app is running before starting and stopping timers.");
            EXPECT_EQ(m_responder.last().buttonTitles, std::vector<std::string> { "OK" });
        }
    }
    observation.dispose();
    EXPECT_FALSE(m_tracker->hasRunningActivity()) << "the tracker stopped its timer on the request";
}

TEST_F(MainWindowTimerControlsTest, WithoutAWindowTheTrackerAlertRunsModally)
{
    auto controller = MainWindowController::makeWithWindow(nullptr);
    m_responder.answer(kit::testing::AlertAnswer::button(0));
    EXPECT_TRUE(controller->ensureTrackerRunning());
    EXPECT_EQ(m_responder.count(), 1u);
    startTracker();
    EXPECT_FALSE(controller->ensureTrackerRunning());
    EXPECT_EQ(m_responder.count(), 1u);
}

TEST_F(MainWindowTimerControlsTest, TheUsageEventNamesFollowTheSender)
{
    auto controller = loaded();
    startTracker();
    auto menuItem = kit::MenuItem::make("Add Time Entry", MainWindowController::kAddTaskActivityAction);
    controller->addTaskActivity(controller->addTaskActivityButton());
    controller->addTaskActivity(menuItem);
    controller->addTaskActivity(nullptr);
    controller->startTaskActivity(controller->startTaskActivityButton());
    controller->startTaskActivity(menuItem);
    controller->startTaskActivity(controller);
    auto names = eventNames();
    std::vector<std::string> const expected = {
        "MainWindowController.addTaskActivityButtonPressed",
        "MainWindowContentViewController.addTaskActivity",
        "MainWindowController.addTaskActivityMenuItemPressed",
        "MainWindowContentViewController.addTaskActivity",
        "MainWindowController.addTaskActivityPressed",
        "MainWindowContentViewController.addTaskActivity",
        "MainWindowController.startTaskActivityButtonPressed",
        "MainWindowContentViewController.startTaskActivity",
        "MainWindowController.startTaskActivityMenuItemPressed",
        "MainWindowContentViewController.startTaskActivity",
        "MainWindowController.startTaskActivityPressed",
        "MainWindowContentViewController.startTaskActivity",
    };
    std::vector<std::string> timerEvents;
    std::copy_if(names.begin(), names.end(), std::back_inserter(timerEvents),
        [](auto const& name) { return name.find("TaskActivity") != std::string::npos; });
    EXPECT_EQ(timerEvents, expected);
}

TEST_F(MainWindowTimerControlsTest, OptionOnlyCountsForButtonsAndEditsTheLatestEntry)
{
    auto controller = loaded();
    kit::Event::setCurrentModifierFlags(kit::ModifierFlags::Option);

    // No time entry at all: nothing happens and nothing is logged.
    auto before = eventNames().size();
    controller->addTaskActivity(controller->addTaskActivityButton());
    m_clock.runUntilIdle();
    EXPECT_EQ(eventNames().size(), before);

    // The menu item adds as usual.
    controller->addTaskActivity(kit::MenuItem::make("Add Time Entry", MainWindowController::kAddTaskActivityAction));
    EXPECT_EQ(countOf("MainWindowController.addTaskActivityMenuItemPressed"), 1);

    // With a time entry the Option-click opens its editor, and sends no button event.
    startTimer("Write report", std::nullopt);
    controller->addTaskActivity(controller->addTaskActivityButton());
    EXPECT_EQ(countOf(MainWindowContentViewController::kEditTaskActivityEvent), 1);
    EXPECT_EQ(countOf("MainWindowController.addTaskActivityButtonPressed"), 0);
    kit::Event::setCurrentModifierFlags(kit::ModifierFlags::None);
}

TEST_F(MainWindowTimerControlsTest, StartingChecksForTheTrackerAndAddingDoesNot)
{
    auto controller = loaded();
    m_responder.answer(kit::testing::AlertAnswer::button(0));
    controller->startTaskActivity(controller->startTaskActivityButton());
    m_clock.runUntilIdle();
    EXPECT_EQ(m_responder.count(), 1u);
    EXPECT_EQ(countOf("MainWindowController.startTaskActivityButtonPressed"), 1) << "the event goes before the check";
    EXPECT_EQ(countOf("MainWindowContentViewController.startTaskActivity"), 0);

    controller->addTaskActivity(controller->addTaskActivityButton());
    m_clock.runUntilIdle();
    EXPECT_EQ(m_responder.count(), 1u);
    EXPECT_EQ(countOf("MainWindowContentViewController.addTaskActivity"), 1);
}

}

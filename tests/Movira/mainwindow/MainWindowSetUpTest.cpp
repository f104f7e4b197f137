#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include <functional>

#include "MainWindowTestSupport.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "kit/foundation/Log.h"
#include "kit/ui/Button.h"
#include "kit/ui/DateRangePickerView.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Screen.h"

using namespace mainwindowtest;

namespace {

using MainWindowSetUpTest = MainWindowTest;
using Outcome = MainWindowController::SetUpOutcome;

std::vector<std::string> identifiersOf(kit::Toolbar const& toolbar)
{
    std::vector<std::string> identifiers;
    for (auto const& item : toolbar.items())
        identifiers.push_back(item->itemIdentifier());
    return identifiers;
}

long long displayCount()
{
    return MainAppPreferences::sharedInstance()->getInt(MainWindowController::kMainWindowDisplayCountKey).value_or(0);
}

TEST_F(MainWindowSetUpTest, EachLoadCountsOneDisplay)
{
    EXPECT_EQ(displayCount(), 0);
    auto first = loaded();
    EXPECT_EQ(displayCount(), 1);
    EXPECT_EQ(first->setUpOutcome(), Outcome::Completed);
    EXPECT_EQ(MainWindowController::describe(first->setUpOutcome()), "completed");
    first->window()->close();
    first.reset();
    auto second = loaded();
    EXPECT_EQ(displayCount(), 2);
}

TEST_F(MainWindowSetUpTest, ACompletedSetUpLinksTheDatabaseTheContentAndATimerObserver)
{
    auto controller = loaded();
    EXPECT_EQ(controller->db(), db);
    ASSERT_TRUE(controller->mainWindowContentViewController());
    EXPECT_EQ(controller->mainWindowContentViewController()->mainWindowController(), controller);
    ASSERT_TRUE(controller->ongoingTaskActivityManager());
    EXPECT_EQ(controller->ongoingTaskActivityManager()->mode(), OngoingTaskActivityManager::Mode::observer);
    EXPECT_EQ(controller->ongoingTaskActivityManager()->db(), db);
    EXPECT_TRUE(controller->toolbarPrepared());
    EXPECT_EQ(controller->dateRangePicker()->segmentStyle(), kit::SegmentStyle::Separated);
    EXPECT_EQ(m_responder.count(), 0u);
}

// Each precondition missing in turn: only the display counter moves, the user is told, and the
// timer controls stay harmless.
TEST_F(MainWindowSetUpTest, AFailedPreconditionStopsTheSetUpAndSaysSo)
{
    struct Case {
        char const* name;
        std::function<void(MainWindowController&)> breakScene;
        Outcome outcome;
    };
    Case const cases[] = {
        { "no date-range picker", [](MainWindowController& c) { c.setDateRangePicker(nullptr); }, Outcome::MissingDateRangePicker },
        { "no content", [](MainWindowController& c) { c.window()->setContentViewController(std::make_shared<kit::ViewController>()); },
            Outcome::MissingContent },
        { "no database", [](MainWindowController&) { DatabaseWrapper::setSharedInstance(nullptr); }, Outcome::MissingDatabase },
    };
    m_responder.setDefaultAnswer(kit::testing::AlertAnswer::button(0));
    auto& distributed = kit::DistributedNotificationCenter::defaultCenter();
    long long count = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseWrapper::setSharedInstance(DatabaseWrapper::create(db));
        auto alertsBefore = m_responder.count();

        auto flexibleSpace = kit::ToolbarItem::make(kit::kToolbarFlexibleSpaceItemIdentifier);
        auto scene = handMadeScene({ kit::ToolbarItem::make("a"), flexibleSpace, kit::ToolbarItem::make("b") });
        auto sceneWindow = scene->window();
        c.breakScene(*scene);
        auto observers = distributed.observerCountForTesting();
        auto localObservers = kit::NotificationCenter::defaultCenter().observerCountForTesting();
        auto itemsBefore = identifiersOf(*sceneWindow->toolbar());
        std::vector<kit::LogRecord> records;
        auto previousSink = kit::Log::setSink([&](kit::LogRecord const& record) { records.push_back(record); });
        scene->windowDidLoad();
        m_clock.runUntilIdle();
        kit::Log::setSink(previousSink);

        EXPECT_EQ(displayCount(), ++count);
        EXPECT_EQ(scene->setUpOutcome(), c.outcome);
        EXPECT_FALSE(scene->db() || scene->ongoingTaskActivityManager());
        EXPECT_FALSE(scene->newProjectItem() || scene->leftSidebarTrackingSeparatorItem() || scene->searchItem() || scene->searchField());
        EXPECT_FALSE(scene->toolbarPrepared());
        EXPECT_EQ(identifiersOf(*sceneWindow->toolbar()), itemsBefore);
        EXPECT_FALSE(scene->addTaskActivityButton()->image() || scene->startTaskActivityButton()->image())
            << "the timer buttons are not refreshed";
        EXPECT_EQ(distributed.observerCountForTesting(), observers);
        EXPECT_EQ(kit::NotificationCenter::defaultCenter().observerCountForTesting(), localObservers);

        ASSERT_EQ(m_responder.count(), alertsBefore + 1);
        EXPECT_EQ(m_responder.last().messageText, "The main window could not be set up.");
        EXPECT_TRUE(std::any_of(records.begin(), records.end(), [&](auto const& record) {
            return record.level == kit::LogLevel::Error && record.message.find(MainWindowController::describe(c.outcome)) != std::string::npos;
        }));

        // Without a timer manager the timer controls show "no timer" and do nothing.
        scene->updateTaskActivityItems();
        EXPECT_EQ(scene->startTaskActivityButton()->title(), "Start Timer");
        EXPECT_EQ(scene->startTaskActivityButton()->action(), kit::Selector(MainWindowController::kStartTaskActivityAction));
        auto menuItem = kit::MenuItem::make("Stop Timer", MainWindowController::kStopTaskActivityAction);
        scene->performAction(MainWindowController::kStopTaskActivityAction, menuItem);
        scene->performAction(MainWindowController::kEditLatestTaskActivityAction, menuItem);
        scene->performAction(MainWindowController::kAddTaskActivityAction, scene->addTaskActivityButton());
        m_clock.runUntilIdle();
        EXPECT_EQ(m_responder.count(), alertsBefore + 1) << "stopping without a timer asks nothing";
        sceneWindow->close();
    }
}

TEST_F(MainWindowSetUpTest, SampleDataFramesStayOnTheVisibleFrameOfTheMainScreen)
{
    struct Case {
        char const* name;
        kit::Rect visibleFrame;
        kit::Rect frame;
    };
    Case const cases[] = {
        { "a screen of 1440 x 900", { { 0, 0 }, { 1440, 900 } }, { { 40, 67 }, { 1360, 765 } } },
        { "the built-in screen under its menu bar", { { 0, 0 }, { 1440, 876 } }, { { 40, 55 }, { 1360, 765 } } },
        { "a second, smaller screen", { { 1440, 0 }, { 1280, 696 } }, { { 1440, 0 }, { 1280, 696 } } },
        { "an odd remainder is floored", { { 0, 24 }, { 1365, 900 } }, { { 2, 91 }, { 1360, 765 } } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MainWindowController::sampleDataWindowFrame(c.visibleFrame), c.frame);
        auto window = kit::Window::make({ { 500, 500 }, { 300, 200 } });
        MainWindowController::applySampleDataWindowFrame(*window, c.visibleFrame);
        EXPECT_EQ(window->frame(), c.frame);
    }
}

TEST_F(MainWindowSetUpTest, WithSampleDataTheWindowIsCentredOnceTheSetUpHasReturned)
{
    for (bool sample : { false, true }) {
        SCOPED_TRACE(sample ? "sample data" : "the user's own data");
        if (sample) {
            ASSERT_TRUE(db->mutate([](DatabaseMutator& m) -> kit::Status {
                              auto inserted = m.insertProject({ .title = "Sample Client", .isSample = true });
                              return inserted ? kit::Status() : kit::Status(inserted.error());
                          }).ok());
        }
        auto controller = instantiate();
        auto window = controller->window();
        auto storyboardFrame = window->frame();
        auto centred = MainWindowController::sampleDataWindowFrame(kit::Screen::main()->visibleFrame());
        ASSERT_NE(storyboardFrame, centred);
        m_clock.runUntilIdle();
        EXPECT_EQ(window->frame(), sample ? centred : storyboardFrame);
        window->close();
    }
}

}

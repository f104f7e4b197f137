// The tracker and the main program, each a real process on a private session bus and one data
// folder: a timer started in the tracker shows on the main window's timer button, and a click
// on that button stops the timer in the tracker. This process asks the tracker for the timer as
// the main window's start editor does, and reads and clicks the button through the main
// program's simulated-desktop methods.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "Movira/app/MainProgramBus.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "frameworks/MoviraUI/StartTaskActivityNotification.h"
#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"
#include "kit/foundation/Date.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/UserDefaults.h"
#include "tests/kit/desktop/bus/BusTestSupport.h"

namespace {

namespace fs = std::filesystem;
using bus_testing::PrivateSessionBus;

constexpr auto kNoTimerButton = "Button \"Start Timer\" image=clock.badge.play action=startTaskActivity:";
constexpr auto kRunningTimerButton = "Button \"Stop 'Writing the report'\" image=clock.badge.stop action=stopTaskActivity:";

class TimerAcrossProgramsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_BUS(m_bus);
        std::string pattern = (fs::temp_directory_path() / "movira-timer-across-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_home = pattern;
        m_connection = bus_testing::connectCenter(m_bus, m_center);
        ASSERT_TRUE(m_connection);
        m_center.addObserver(OngoingTaskActivityManagerUpdatedNotification::kNotificationName, [this](kit::Notification const& n) {
            if (auto update = OngoingTaskActivityManagerUpdatedNotification::fromNotification(n))
                m_updates.push_back(*update);
        }).disposedBy(m_bag);
        m_center.addObserver(StopOngoingActivityNotification::kNotificationName, [this](kit::Notification const&) {
            ++m_stopRequests;
        }).disposedBy(m_bag);

        setenv("MOVIRA_HOME", m_home.c_str(), 1);
        m_trackerName = kit::SingleInstance::busName(MVHelper::kHelperBundleIdentifier);
        m_mainProgramName = kit::SingleInstance::busName(MVHelper::kMainAppBundleIdentifier);
        unsetenv("MOVIRA_HOME");
    }

    void TearDown() override
    {
        for (auto const& program : { m_mainProgram, m_tracker }) {
            if (program && program->isRunning()) {
                program->terminate();
                if (!program->waitUntilExit(30))
                    program->kill();
                program->waitUntilExit();
            }
        }
        m_center.setTransport(nullptr);
        kit::RunLoop::main().removeAllWorkForTesting();
        kit::UserDefaults::resetForTesting();
        unsetenv("MOVIRA_HOME");
        std::error_code ignored;
        fs::remove_all(m_home, ignored);
    }

    std::shared_ptr<kit::Process> launch(char const* program)
    {
        return bus_testing::startProgram(m_bus, program, m_home,
            { "--desktop", std::string(MOVIRA_SOURCE_DIR) + "/examples/desktops/workday.json" });
    }

    bus_testing::Reply callMainProgram(char const* member)
    {
        return bus_testing::callMethod(*m_connection, m_mainProgramName, kit::SingleInstance::kPath,
            kit::SingleInstance::kScriptingInterface, member);
    }

    // The button as the main program describes it once it reads `expected`, or the last answer
    // when it does not within the wait: the button follows a notification the main program
    // hears in its own time.
    std::string timerButtonOnceItReads(std::string const& expected)
    {
        std::string seen;
        PrivateSessionBus::waitUntil([&] {
            seen = callMainProgram(MainProgramBus::kDescribeTimerButtonMethod).text;
            return seen == "ok " + expected;
        });
        return seen;
    }

    std::string output(std::shared_ptr<kit::Process> const& program) const
    {
        return program->standardOutput() + program->standardError();
    }

    PrivateSessionBus m_bus;
    fs::path m_home;
    std::string m_trackerName;
    std::string m_mainProgramName;
    std::shared_ptr<kit::SessionBus> m_connection;
    kit::DistributedNotificationCenter m_center;
    std::vector<OngoingTaskActivityManagerUpdatedNotification> m_updates;
    int m_stopRequests = 0;
    std::shared_ptr<kit::Process> m_tracker;
    std::shared_ptr<kit::Process> m_mainProgram;
    kit::DisposeBag m_bag;
};

TEST_F(TimerAcrossProgramsTest, TheTimerButtonFollowsTheTrackersTimerAndItsStopReachesTheTracker)
{
    m_tracker = launch(MOVIRA_HELPER_PROGRAM);
    ASSERT_TRUE(m_tracker);
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return bus_testing::nameHasOwner(*m_connection, m_trackerName) || !m_tracker->isRunning(); }, 60));
    ASSERT_TRUE(m_tracker->isRunning()) << output(m_tracker);
    m_mainProgram = launch(MOVIRA_MAIN_PROGRAM);
    ASSERT_TRUE(m_mainProgram);
    ASSERT_TRUE(PrivateSessionBus::waitUntil(
        [&] { return m_mainProgram->standardOutput().find("\nDatabase: ") != std::string::npos || !m_mainProgram->isRunning(); }, 60));
    ASSERT_TRUE(m_mainProgram->isRunning()) << output(m_mainProgram);
    ASSERT_NE(m_mainProgram->standardOutput().find("Main window set-up: completed"), std::string::npos) << output(m_mainProgram);
    EXPECT_EQ(timerButtonOnceItReads(kNoTimerButton), std::string("ok ") + kNoTimerButton);

    // The tracker starts the timer and says so; the main window's button follows.
    StartTaskActivityNotification start;
    start.title = "Writing the report";
    m_center.post(start.makeNotification().value());
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !m_updates.empty(); })) << output(m_tracker);
    ASSERT_TRUE(m_updates.back().runningTaskActivityID.has_value());
    EXPECT_TRUE(m_updates.back().poster.starts_with(std::to_string(m_tracker->processIdentifier()) + ":")) << m_updates.back().poster;
    std::int64_t timer = *m_updates.back().runningTaskActivityID;
    EXPECT_EQ(timerButtonOnceItReads(kRunningTimerButton), std::string("ok ") + kRunningTimerButton) << output(m_mainProgram);

    auto database = PotentiallyMutableDatabase::open(m_home / "data" / PotentiallyMutableDatabase::kFileName);
    ASSERT_TRUE(database.ok()) << database.error().message;
    auto started = TaskActivity::fetch(*database.value(), timer, TaskActivity::IncludeDeleted::No);
    ASSERT_TRUE(started.ok() && started.value().has_value());
    EXPECT_EQ(started.value()->title, "Writing the report");
    EXPECT_EQ(started.value()->end, started.value()->start) << "a running timer has no end yet";

    // Entries keep whole seconds, and a timer whose end equals its start is what a running one
    // looks like: the stop comes in a later second than the start, so that its end shows.
    PrivateSessionBus::waitUntil([&] { return kit::Date::now().timeIntervalSince(started.value()->start) >= 1.0; });
    EXPECT_EQ(m_stopRequests, 0);
    EXPECT_EQ(callMainProgram(MainProgramBus::kClickTimerButtonMethod).text, "ok");
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return m_updates.size() >= 2; })) << output(m_tracker);
    EXPECT_EQ(m_stopRequests, 1) << "the main window asks the tracker once";
    EXPECT_FALSE(m_updates.back().runningTaskActivityID.has_value()) << "the tracker says no timer runs";
    EXPECT_TRUE(m_updates.back().poster.starts_with(std::to_string(m_tracker->processIdentifier()) + ":")) << m_updates.back().poster;
    EXPECT_EQ(timerButtonOnceItReads(kNoTimerButton), std::string("ok ") + kNoTimerButton) << output(m_mainProgram);

    auto stopped = TaskActivity::fetch(*database.value(), timer, TaskActivity::IncludeDeleted::No);
    ASSERT_TRUE(stopped.ok() && stopped.value().has_value());
    EXPECT_EQ(stopped.value()->start, started.value()->start);
    EXPECT_GE(stopped.value()->duration(), 1.0) << "the tracker gave the entry its end";
    // The tracker's own record of its timer, in its settings, names none any more.
    setenv("MOVIRA_HOME", m_home.c_str(), 1);
    kit::UserDefaults::resetForTesting();
    EXPECT_FALSE(HelperPreferences::sharedInstance()->getInt(OngoingTaskActivityManager::kRunningTaskActivityIDKey).has_value());

    EXPECT_TRUE(m_tracker->isRunning()) << output(m_tracker);
    EXPECT_TRUE(m_mainProgram->isRunning()) << output(m_mainProgram);
}

}

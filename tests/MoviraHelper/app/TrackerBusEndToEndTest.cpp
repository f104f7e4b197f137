// Two tracker programs and a stand-in for the main program on a private session bus: the
// second tracker leaves, the first keeps running, and a timer is started and stopped across
// the programs through distributed notifications.

#include <gtest/gtest.h>

#include "MoviraHelper/app/TrackerBus.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "frameworks/MoviraUI/StartTaskActivityNotification.h"
#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"
#include "kit/foundation/DisposeBag.h"
#include "tests/kit/desktop/bus/BusTestSupport.h"

namespace {

using bus_testing::PrivateSessionBus;

std::shared_ptr<kit::Process> startTracker(PrivateSessionBus const& bus, std::filesystem::path const& home)
{
    return bus_testing::startProgram(bus, MOVIRA_HELPER_PROGRAM, home,
        { "--desktop", std::string(MOVIRA_SOURCE_DIR) + "/examples/desktops/workday.json" });
}

class TrackerBusEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_BUS(m_bus);
        m_home = std::filesystem::temp_directory_path() / ("movira-tracker-bus-" + std::to_string(getpid()));
        std::filesystem::remove_all(m_home);
        std::filesystem::create_directories(m_home);
        m_connection = bus_testing::connectCenter(m_bus, m_center);
        ASSERT_TRUE(m_connection);
        m_center.addObserver(OngoingTaskActivityManagerUpdatedNotification::kNotificationName, [this](kit::Notification const& n) {
            if (auto update = OngoingTaskActivityManagerUpdatedNotification::fromNotification(n))
                m_updates.push_back(update->runningTaskActivityID);
        }).disposedBy(m_bag);
        setenv("MOVIRA_HOME", m_home.c_str(), 1);
        m_trackerName = kit::SingleInstance::busName(MVHelper::kHelperBundleIdentifier);
        unsetenv("MOVIRA_HOME");
    }

    void TearDown() override
    {
        for (auto const& tracker : m_trackers) {
            if (tracker && tracker->isRunning()) {
                tracker->terminate();
                tracker->waitUntilExit();
            }
        }
        m_center.setTransport(nullptr);
        kit::RunLoop::main().removeAllWorkForTesting();
        std::filesystem::remove_all(m_home);
    }

    bool trackerOwnsItsName() { return bus_testing::nameHasOwner(*m_connection, m_trackerName); }

    PrivateSessionBus m_bus;
    std::filesystem::path m_home;
    std::string m_trackerName;
    std::shared_ptr<kit::SessionBus> m_connection;
    kit::DistributedNotificationCenter m_center;
    std::vector<std::optional<std::int64_t>> m_updates;
    std::vector<std::shared_ptr<kit::Process>> m_trackers;
    kit::DisposeBag m_bag;
};

TEST_F(TrackerBusEndToEndTest, ASecondTrackerExitsAtOnceAndTheFirstKeepsTrackingAndAnswersTimerRequests)
{
    auto first = startTracker(m_bus, m_home);
    m_trackers.push_back(first);
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return trackerOwnsItsName() || !first->isRunning(); }));
    ASSERT_TRUE(first->isRunning()) << first->standardError();

    auto second = startTracker(m_bus, m_home);
    m_trackers.push_back(second);
    ASSERT_TRUE(second->waitUntilExit(30));
    EXPECT_EQ(second->terminationStatus(), 0) << second->standardError();
    EXPECT_NE(second->standardOutput().find("another tracker runs"), std::string::npos);
    EXPECT_TRUE(first->isRunning());

    // The main program's side: start a timer, hear that it runs, ask it to stop, hear it stopped.
    StartTaskActivityNotification start;
    start.title = "Writing the report";
    m_center.post(start.makeNotification().value());
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !m_updates.empty(); })) << first->standardError();
    ASSERT_TRUE(m_updates.back().has_value()) << "a timer runs";
    m_center.post(StopOngoingActivityNotification().makeNotification().value());
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return m_updates.size() >= 2; })) << first->standardError();
    EXPECT_FALSE(m_updates.back().has_value()) << "no timer runs";
    EXPECT_TRUE(first->isRunning());
}

}

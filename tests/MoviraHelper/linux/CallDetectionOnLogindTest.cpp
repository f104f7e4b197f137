#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include "MoviraHelper/calls/RunningCallDetector.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "kit/desktop/linux/LogindPowerAssertions.h"
#include "tests/MoviraHelper/calls/CallsDatabaseTest.h"
#include "tests/kit/desktop/linux/LinuxDesktopSession.h"

namespace {

using linux_desktop_testing::DesktopSession;

// The call detector on logind's inhibitors: python3-dbusmock's logind on the private stand-in
// for the system bus, with the detector's own time on the manual clock.
class CallDetectionOnLogindTest : public calls_testing::CallsDatabaseTest {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DESKTOP_SESSION("python3");
        DesktopSession::enter();
        m_session.start("python3", { "-m", "dbusmock", "--system", "--template", "logind" });
        auto bus = kit::DBusConnection::open(kit::DBusConnection::Bus::System);
        ASSERT_TRUE(bus.ok());
        m_bus = std::move(bus).value();
        auto opened = kit::LogindPowerAssertions::open();
        ASSERT_TRUE(opened.ok());
        m_inhibitors = opened.value();
        ASSERT_TRUE(DesktopSession::waitUntil([&] { return m_inhibitors->copyAssertionsByProcess().ok(); }, -1, 20));
        kit::PowerAssertionsBackend::install(m_inhibitors);
        setCallNotificationMode(preferences(), HelperPreferencesCallNotificationMode::nothing);
        m_detector = RunningCallDetector::create();
    }

    void TearDown() override { kit::PowerAssertionsBackend::install(nullptr); }

    int inhibit(char const* what, char const* who, char const* why)
    {
        return DesktopSession::inhibit(*m_bus, what, who, why);
    }

    void tick()
    {
        m_detector->updateCallStatusForActivity(nullptr);
        m_clock.advance(1);
    }

    DesktopSession m_session;
    std::unique_ptr<kit::DBusConnection> m_bus;
    std::shared_ptr<kit::LogindPowerAssertions> m_inhibitors;
    std::shared_ptr<RunningCallDetector> m_detector;
};

TEST_F(CallDetectionOnLogindTest, ATeamViewerIdleInhibitorIsARunningCallUntilItIsReleased)
{
    int descriptor = inhibit("idle", "TeamViewer", "Remote control session");
    ASSERT_GE(descriptor, 0);
    tick();
    EXPECT_TRUE(m_detector->hasRunningCall());
    EXPECT_TRUE(m_detector->runningCallsByBundleIdentifier().contains("TeamViewer"));
    tick();
    EXPECT_TRUE(m_detector->hasRunningCall());

    close(descriptor);
    ASSERT_TRUE(DesktopSession::waitUntil([&] {
        auto listed = m_inhibitors->copyAssertionsByProcess();
        return listed.ok() && listed.value().empty();
    }));
    // Still running within the threshold, over after it.
    tick();
    EXPECT_TRUE(m_detector->hasRunningCall());
    for (int i = 0; i < 4; ++i)
        tick();
    EXPECT_FALSE(m_detector->hasRunningCall());
}

}

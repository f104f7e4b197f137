#include "kit/desktop/linux/LogindPowerAssertions.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <tuple>

#include "kit/desktop/linux/LogindUserInput.h"
#include "tests/kit/desktop/linux/LinuxDesktopSession.h"

namespace {

using linux_desktop_testing::DesktopSession;

// python3-dbusmock's logind on the private stand-in for the system bus; it reports process
// 123456 for every inhibitor.
class LogindPowerAssertionsTest : public ::testing::Test {
protected:
    static constexpr std::int32_t kMockInhibitorProcess = 123456;

    void SetUp() override
    {
        SKIP_WITHOUT_DESKTOP_SESSION("python3");
        DesktopSession::enter();
        m_session.start("python3", { "-m", "dbusmock", "--system", "--template", "logind" });
        auto bus = kit::DBusConnection::open(kit::DBusConnection::Bus::System);
        ASSERT_TRUE(bus.ok()) << bus.error().message;
        m_bus = std::move(bus).value();
        ASSERT_TRUE(DesktopSession::waitUntil([&] { return listInhibitors(); }, -1, 20)) << "the logind mock did not start";
        auto opened = kit::LogindPowerAssertions::open();
        ASSERT_TRUE(opened.ok());
        m_assertions = opened.value();
    }

    bool listInhibitors()
    {
        kit::DBusConnection::ScopedError error;
        sd_bus_message* reply = nullptr;
        int status = sd_bus_call_method(m_bus->bus(), kit::LogindPowerAssertions::kService, kit::LogindPowerAssertions::kPath,
            kit::LogindPowerAssertions::kManagerInterface, "ListInhibitors", &error.value, &reply, "");
        sd_bus_message_unref(reply);
        return status >= 0;
    }

    int inhibit(char const* what, char const* who, char const* why)
    {
        return DesktopSession::inhibit(*m_bus, what, who, why);
    }

    DesktopSession m_session;
    std::unique_ptr<kit::DBusConnection> m_bus;
    std::shared_ptr<kit::LogindPowerAssertions> m_assertions;
};

TEST_F(LogindPowerAssertionsTest, InhibitorsBecomeAssertionsUntilTheirDescriptorCloses)
{
    auto none = m_assertions->copyAssertionsByProcess();
    ASSERT_TRUE(none.ok()) << none.error().message;
    EXPECT_TRUE(none.value().empty());

    int call = inhibit("idle", "TeamViewer", "Remote session");
    int both = inhibit("sleep:idle", "Films", "Playing");
    int shutdown = inhibit("shutdown", "Updater", "Installing");
    ASSERT_GE(call, 0);
    auto listed = m_assertions->copyAssertionsByProcess();
    ASSERT_TRUE(listed.ok()) << listed.error().message;
    ASSERT_EQ(listed.value().size(), 1u);
    auto const& entries = listed.value().at(kMockInhibitorProcess);
    // The shutdown inhibitor stands for no assertion; "sleep:idle" for two.
    ASSERT_EQ(entries.size(), 3u);
    auto const& first = entries[0];
    EXPECT_EQ(first[kit::kAssertionTypeKey].asText(), kit::kAssertionTypePreventUserIdleSystemSleep);
    EXPECT_EQ(first[kit::kAssertionProcessNameKey].asText(), "TeamViewer");
    EXPECT_EQ(first[kit::kAssertionNameKey].asText(), "Remote session");
    EXPECT_EQ(first[kit::kAssertionLevelKey].asInteger(), kit::kAssertionLevelOn);
    EXPECT_EQ(first[kit::kAssertionPIDKey].asInteger(), kMockInhibitorProcess);
    EXPECT_EQ(entries[1][kit::kAssertionTypeKey].asText(), kit::kAssertionTypePreventSystemSleep);
    EXPECT_EQ(entries[2][kit::kAssertionTypeKey].asText(), kit::kAssertionTypePreventUserIdleSystemSleep);
    auto started = first[kit::kAssertionStartWhenKey].asDate();
    ASSERT_TRUE(started);
    // The same inhibitor keeps the time it was first seen.
    EXPECT_EQ(m_assertions->copyAssertionsByProcess().value().at(kMockInhibitorProcess)[0][kit::kAssertionStartWhenKey].asDate(), started);

    close(call);
    close(both);
    close(shutdown);
    EXPECT_TRUE(DesktopSession::waitUntil([&] {
        auto now = m_assertions->copyAssertionsByProcess();
        return now.ok() && now.value().empty();
    }));
}

TEST_F(LogindPowerAssertionsTest, AReplyOfOtherTypesIsTheQuerysError)
{
    // The mock's own way of replacing a method: ListInhibitors now answers a list of texts.
    kit::DBusConnection::ScopedError error;
    sd_bus_message* reply = nullptr;
    int status = sd_bus_call_method(m_bus->bus(), kit::LogindPowerAssertions::kService, kit::LogindPowerAssertions::kPath,
        "org.freedesktop.DBus.Mock", "AddMethod", &error.value, &reply, "sssss", kit::LogindPowerAssertions::kManagerInterface,
        "ListInhibitors", "", "as", "ret = ['idle', 'TeamViewer']");
    sd_bus_message_unref(reply);
    ASSERT_GE(status, 0) << (error.value.message ? error.value.message : "");
    auto failed = m_assertions->copyAssertionsByProcess();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, kit::kPowerAssertionsErrorStatus);
}

TEST_F(LogindPowerAssertionsTest, NoLogindIsTheQuerysError)
{
    m_session.stopAll();
    auto failed = m_assertions->copyAssertionsByProcess();
    ASSERT_FALSE(failed.ok());
    EXPECT_EQ(failed.error().code, kit::kPowerAssertionsErrorStatus);
}

TEST_F(LogindPowerAssertionsTest, LogindsIdleHintIsTheIdleTimeWithoutADisplay)
{
    auto idle = kit::LogindUserInput::open();
    ASSERT_TRUE(idle.ok());
    EXPECT_EQ(idle.value()->secondsSinceLastUserInput(), 0);

    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    auto since = static_cast<std::uint64_t>(now.tv_sec - 90) * 1000000;
    for (auto const& [name, signature, value] : { std::tuple { "IdleHint", "b", std::string("true") },
             std::tuple { "IdleSinceHintMonotonic", "t", std::to_string(since) } }) {
        kit::DBusConnection::ScopedError error;
        sd_bus_message* reply = nullptr;
        int status = std::string(signature) == "b"
            ? sd_bus_call_method(m_bus->bus(), kit::LogindPowerAssertions::kService, kit::LogindPowerAssertions::kPath,
                  "org.freedesktop.DBus.Mock", "UpdateProperties", &error.value, &reply, "sa{sv}",
                  kit::LogindPowerAssertions::kManagerInterface, 1, name, "b", 1)
            : sd_bus_call_method(m_bus->bus(), kit::LogindPowerAssertions::kService, kit::LogindPowerAssertions::kPath,
                  "org.freedesktop.DBus.Mock", "UpdateProperties", &error.value, &reply, "sa{sv}",
                  kit::LogindPowerAssertions::kManagerInterface, 1, name, "t", since);
        sd_bus_message_unref(reply);
        ASSERT_GE(status, 0) << name << ": " << (error.value.message ? error.value.message : "") << value;
    }
    auto seconds = idle.value()->secondsSinceLastUserInput();
    EXPECT_GE(seconds, 90);
    EXPECT_LT(seconds, 120);
}

}

#include "kit/desktop/bus/SingleInstance.h"

#include <gtest/gtest.h>

#include "kit/desktop/AppleEventManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "tests/kit/desktop/bus/BusTestSupport.h"

namespace {

using bus_testing::PrivateSessionBus;
using Role = kit::SingleInstance::Role;

// Sets an environment variable for the test's scope, and puts the old value back.
class ScopedEnvironment {
public:
    ScopedEnvironment(char const* name, std::optional<std::string> value) : m_name(name)
    {
        if (char const* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }
    ~ScopedEnvironment()
    {
        if (m_old)
            setenv(m_name, m_old->c_str(), 1);
        else
            unsetenv(m_name);
    }

private:
    char const* m_name;
    std::optional<std::string> m_old;
};

TEST(SingleInstanceName, IsTheBundleIdentifierOnTheDefaultFolderAndGetsTheFoldersHashOtherwise)
{
    std::string plain;
    {
        ScopedEnvironment home("MOVIRA_HOME", std::nullopt);
        plain = kit::SingleInstance::busName("info.quenfold.Movira2");
    }
    EXPECT_EQ(plain, "info.quenfold.Movira2");
    std::string first;
    std::string again;
    std::string other;
    {
        ScopedEnvironment home("MOVIRA_HOME", "/tmp/movira-a");
        first = kit::SingleInstance::busName("info.quenfold.Movira2");
    }
    {
        ScopedEnvironment home("MOVIRA_HOME", "/tmp/./movira-a/");
        again = kit::SingleInstance::busName("info.quenfold.Movira2");
    }
    {
        ScopedEnvironment home("MOVIRA_HOME", "/tmp/movira-b");
        other = kit::SingleInstance::busName("info.quenfold.Movira2");
    }
    EXPECT_TRUE(first.starts_with("info.quenfold.Movira2.d")) << first;
    EXPECT_EQ(first.size(), std::string("info.quenfold.Movira2.d").size() + 12);
    EXPECT_EQ(again, first) << "one folder, however it is written";
    EXPECT_NE(other, first);
}

TEST(SingleInstance, WithoutASessionBusTheProgramRunsAlone)
{
    ScopedEnvironment address("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/movira-bus-socket");
    auto instance = kit::SingleInstance::start({ .bundleIdentifier = "info.quenfold.Movira2" });
    EXPECT_EQ(instance->role(), Role::Alone);
    EXPECT_FALSE(instance->handOverError());
}

class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_BUS(m_bus);
        kit::RunLoop::main().removeAllWorkForTesting();
        kit::RunLoop::main().bindToCurrentThread();
        kit::AppleEventManager::shared().resetForTesting();
        m_bus.enter();
    }
    void TearDown() override
    {
        kit::AppleEventManager::shared().resetForTesting();
        kit::DistributedNotificationCenter::defaultCenter().setTransport(nullptr);
        kit::RunLoop::main().removeAllWorkForTesting();
    }

    PrivateSessionBus m_bus;
    ScopedEnvironment m_home { "MOVIRA_HOME", std::nullopt };
};

TEST_F(SingleInstanceTest, ASecondLaunchHandsItsURLsAndFilesToTheFirstAndExitsNought)
{
    std::vector<std::string> urls;
    kit::AppleEventManager::shared().setEventHandler(kit::kInternetEventClass, kit::kGetURLEventID, [&](kit::AppleEvent const& event, kit::AppleEvent&) {
        urls.push_back(event.directObject().value_or(kit::Value()).asText().value_or("?"));
    });
    std::vector<std::vector<std::string>> opened;
    auto owner = kit::SingleInstance::start({ .bundleIdentifier = "info.quenfold.Movira2",
        .openFiles = [&](std::vector<std::string> const& files) { opened.push_back(files); } });
    ASSERT_EQ(owner->role(), Role::Owner);

    auto second = bus_testing::startPeer(m_bus, { "instance", "info.quenfold.Movira2", "movira2://selectProjects/7/42", "week.movirasbackup",
                                                     "/data/other.movirasbackup", "movira2://showOnboarding" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !second->isRunning(); }));
    second->waitUntilExit();
    EXPECT_EQ(second->terminationStatus(), 0) << second->standardOutput() << second->standardError();
    EXPECT_EQ(bus_testing::outputLines(*second), std::vector<std::string> { "handed-over" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return urls.size() == 2 && opened.size() == 1; }));
    EXPECT_EQ(urls, (std::vector<std::string> { "movira2://selectProjects/7/42", "movira2://showOnboarding" }));
    // A relative file is made absolute where it was given, since the owner runs elsewhere.
    auto here = std::filesystem::current_path() / "week.movirasbackup";
    EXPECT_EQ(opened[0], (std::vector<std::string> { here.lexically_normal().string(), "/data/other.movirasbackup" }));
}

TEST_F(SingleInstanceTest, ProgramsOnOtherDataFoldersOrOfAnotherIdentifierDoNotMeet)
{
    auto owner = kit::SingleInstance::start({ .bundleIdentifier = "info.quenfold.Movira2" });
    ASSERT_EQ(owner->role(), Role::Owner);
    auto tracker = bus_testing::startPeer(m_bus, { "instance", "info.quenfold.MoviraHelper" });
    ASSERT_TRUE(tracker->waitUntilExit(20));
    EXPECT_EQ(bus_testing::outputLines(*tracker), std::vector<std::string> { "owner" });
    ScopedEnvironment home("MOVIRA_HOME", "/tmp/movira-elsewhere");
    auto elsewhere = bus_testing::startPeer(m_bus, { "instance", "info.quenfold.Movira2", "movira2://showOnboarding" });
    ASSERT_TRUE(elsewhere->waitUntilExit(20));
    EXPECT_EQ(bus_testing::outputLines(*elsewhere), std::vector<std::string> { "owner" });
}

TEST_F(SingleInstanceTest, AnOwnerThatOpensNoFilesRefusesThemAndTheLaunchFails)
{
    auto owner = kit::SingleInstance::start({ .bundleIdentifier = "info.quenfold.MoviraHelper" });
    ASSERT_EQ(owner->role(), Role::Owner);
    auto second = bus_testing::startPeer(m_bus, { "instance", "info.quenfold.MoviraHelper", "/data/a.movirasbackup" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !second->isRunning(); }));
    second->waitUntilExit();
    EXPECT_EQ(second->terminationStatus(), 1);
    EXPECT_NE(second->standardOutput().find("this program opens no files"), std::string::npos) << second->standardOutput();
}

}

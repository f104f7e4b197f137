#include "Movira/app/MainProgramBus.h"

#include <gtest/gtest.h>

#include "Movira/app/ScriptingProperties.h"
#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/desktop/AppleEventManager.h"
#include "kit/desktop/ScriptCommandRegistry.h"
#include "kit/ui/Application.h"
#include "tests/kit/desktop/bus/BusTestSupport.h"

namespace {

using bus_testing::PrivateSessionBus;

class RecordingDelegate final : public kit::ApplicationDelegate {
public:
    void applicationOpenFiles(kit::Application&, std::vector<std::string> const& paths) override { opened.push_back(paths); }
    std::vector<std::vector<std::string>> opened;
};


// The running main program is this process, on a private bus and a data folder of its own.
class MainProgramBusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_PRIVATE_BUS(m_bus);
        kit::RunLoop::main().removeAllWorkForTesting();
        kit::RunLoop::main().bindToCurrentThread();
        kit::AppleEventManager::shared().resetForTesting();
        kit::ScriptCommandRegistry::shared().resetForTesting();
        registerMainProgramScripting();
        m_bus.enter();
        m_home = std::filesystem::temp_directory_path() / ("movira-main-bus-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_home);
        setenv("MOVIRA_HOME", m_home.c_str(), 1);
        kit::Application::shared()->setDelegate(std::weak_ptr<kit::ApplicationDelegate>(m_delegate));
        kit::AppleEventManager::shared().setEventHandler(kit::kInternetEventClass, kit::kGetURLEventID,
            [this](kit::AppleEvent const& event, kit::AppleEvent&) { m_urls.push_back(event.directObject().value_or(kit::Value()).asText().value_or("?")); });
        m_instance = MainProgramBus::start({}, {});
        ASSERT_EQ(m_instance->role(), kit::SingleInstance::Role::Owner);
    }

    void TearDown() override
    {
        m_instance.reset();
        kit::DistributedNotificationCenter::defaultCenter().setTransport(nullptr);
        kit::AppleEventManager::shared().resetForTesting();
        kit::ScriptCommandRegistry::shared().resetForTesting();
        kit::Application::shared()->setDelegate({});
        unsetenv("MOVIRA_HOME");
        std::filesystem::remove_all(m_home);
        kit::RunLoop::main().removeAllWorkForTesting();
    }

    std::shared_ptr<kit::Process> launchSecond(std::vector<std::string> arguments)
    {
        auto environment = bus_testing::currentEnvironment();
        environment.erase("DISPLAY");
        auto launched = kit::Process::launch({ .executable = MOVIRA_MAIN_PROGRAM, .arguments = std::move(arguments),
            .environment = std::move(environment), .currentDirectory = m_home,
            .standardOutput = kit::Process::Stream::Capture, .standardError = kit::Process::Stream::Capture });
        EXPECT_TRUE(launched.ok());
        return launched.ok() ? launched.value() : nullptr;
    }

    bus_testing::Reply call(char const* member, std::function<void(sd_bus_message*)> const& append = {})
    {
        auto opened = kit::SessionBus::open();
        EXPECT_TRUE(opened.ok());
        m_client = opened.value();
        return bus_testing::callMethod(*m_client, kit::SingleInstance::busName(MVHelper::kMainAppBundleIdentifier),
            kit::SingleInstance::kPath, kit::SingleInstance::kScriptingInterface, member, append);
    }

    PrivateSessionBus m_bus;
    std::filesystem::path m_home;
    std::shared_ptr<RecordingDelegate> m_delegate = std::make_shared<RecordingDelegate>();
    std::vector<std::string> m_urls;
    std::unique_ptr<kit::SingleInstance> m_instance;
    std::shared_ptr<kit::SessionBus> m_client;
};

TEST_F(MainProgramBusTest, ASecondLaunchHandsItsURLToTheRunningProgramAndExitsNought)
{
    auto second = launchSecond({ "movira2://selectProjects/7/42" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !second->isRunning(); }, 60));
    second->waitUntilExit();
    EXPECT_EQ(second->terminationStatus(), 0) << second->standardError();
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !m_urls.empty(); }));
    EXPECT_EQ(m_urls, std::vector<std::string> { "movira2://selectProjects/7/42" });
    EXPECT_TRUE(m_delegate->opened.empty());
}

TEST_F(MainProgramBusTest, ASecondLaunchWithABackupFileHandsTheFileOver)
{
    auto second = launchSecond({ "Tuesday.movirasbackup" });
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !second->isRunning(); }, 60));
    second->waitUntilExit();
    EXPECT_EQ(second->terminationStatus(), 0) << second->standardError();
    ASSERT_TRUE(PrivateSessionBus::waitUntil([&] { return !m_delegate->opened.empty(); }));
    EXPECT_EQ(m_delegate->opened, std::vector<std::vector<std::string>> { { (m_home / "Tuesday.movirasbackup").string() } });
    EXPECT_TRUE(m_urls.empty());
}

TEST_F(MainProgramBusTest, TheSelectionsPropertiesAndGetURLAreBusMethods)
{
    EXPECT_EQ(call(MainProgramBus::kTitleOfCurrentSelectionMethod).text, "ok " + titleOfCurrentSelection());
    EXPECT_EQ(call(MainProgramBus::kLinkToCurrentSelectionMethod).text, "ok movira2://selectProjects");
    EXPECT_EQ(call(MainProgramBus::kGetURLMethod, [](sd_bus_message* m) { sd_bus_message_append(m, "s", "movira2://showOnboarding"); }).text, "ok");
    EXPECT_EQ(call(MainProgramBus::kGetURLMethod, [](sd_bus_message* m) { sd_bus_message_append(m, "d", 1.0); }).text,
        kit::BusObject::kInvalidArgs);
    EXPECT_EQ(call(MainProgramBus::kLinkToCurrentSelectionMethod, [](sd_bus_message* m) { sd_bus_message_append(m, "s", "x"); }).text,
        kit::BusObject::kInvalidArgs);
}

std::vector<std::string> members(std::vector<kit::BusMethod> const& methods)
{
    std::vector<std::string> names;
    for (auto const& method : methods)
        names.push_back(method.member);
    return names;
}

TEST(MainProgramBusMethodsTest, OnlyASimulatedDesktopOffersTheTimerButtonAndNeverWithoutAMainWindow)
{
    std::vector<std::string> live { MainProgramBus::kGetURLMethod, MainProgramBus::kTitleOfCurrentSelectionMethod,
        MainProgramBus::kLinkToCurrentSelectionMethod };
    EXPECT_EQ(members(MainProgramBus::scriptMethods(MainProgramBus::Desktop::Live)), live);
    auto simulated = live;
    simulated.push_back(MainProgramBus::kDescribeTimerButtonMethod);
    simulated.push_back(MainProgramBus::kClickTimerButtonMethod);
    auto methods = MainProgramBus::scriptMethods(MainProgramBus::Desktop::Simulated);
    EXPECT_EQ(members(methods), simulated);

    kit::Application::shared()->setDelegate({});
    for (auto const& method : methods) {
        if (method.member != MainProgramBus::kDescribeTimerButtonMethod && method.member != MainProgramBus::kClickTimerButtonMethod)
            continue;
        SCOPED_TRACE(method.member);
        auto result = method.run({});
        ASSERT_FALSE(result.ok());
        EXPECT_EQ(result.error().message, "the main window is not open");
    }
}

}

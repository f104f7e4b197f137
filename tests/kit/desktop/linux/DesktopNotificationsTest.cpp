#include "kit/desktop/linux/DesktopNotifications.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <variant>

#include "kit/foundation/RunLoop.h"
#include "tests/kit/desktop/linux/LinuxDesktopSession.h"

namespace {

using linux_desktop_testing::DesktopSession;

class RecordingDelegate final : public kit::UserNotificationCenterDelegate {
public:
    void didReceiveResponse(kit::UserNotificationCenter&, kit::UserNotificationResponse const& response) override
    {
        responses.push_back(response.actionIdentifier);
        onMainThread.push_back(std::this_thread::get_id() == mainThread);
    }
    std::thread::id mainThread = std::this_thread::get_id();
    std::vector<std::string> responses;
    std::vector<bool> onMainThread;
};

// python3-dbusmock's notification server on the private session bus, logging the calls it gets.
class DesktopNotificationsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_DESKTOP_SESSION("python3");
        DesktopSession::enter();
        m_log = std::filesystem::temp_directory_path() / ("notifications-" + std::to_string(getpid()) + ".log");
        std::filesystem::remove(m_log);
        m_session.start("python3", { "-m", "dbusmock", "--template", "notification_daemon", "-l", m_log.string() });
        auto bus = kit::DBusConnection::open(kit::DBusConnection::Bus::Session);
        ASSERT_TRUE(bus.ok());
        m_bus = std::move(bus).value();
        ASSERT_TRUE(DesktopSession::waitUntil([&] { return hasServer(); }, -1, 20)) << "the notification mock did not start";
        auto opened = kit::DesktopNotifications::open("MoviraHelper");
        ASSERT_TRUE(opened.ok());
        m_notifications = opened.value();
        kit::UserNotificationCenter::current().resetForTesting();
        kit::UserNotificationBackend::install(m_notifications);
        kit::UserNotificationCenter::current().setDelegate(m_delegate);
    }

    void TearDown() override
    {
        kit::UserNotificationBackend::install(nullptr);
        kit::UserNotificationCenter::current().resetForTesting();
        std::filesystem::remove(m_log);
    }

    bool hasServer()
    {
        kit::DBusConnection::ScopedError error;
        sd_bus_message* reply = nullptr;
        int status = sd_bus_call_method(m_bus->bus(), kit::DesktopNotifications::kService, kit::DesktopNotifications::kPath,
            kit::DesktopNotifications::kInterface, "GetServerInformation", &error.value, &reply, "");
        sd_bus_message_unref(reply);
        return status >= 0;
    }

    std::string loggedCalls() const
    {
        std::ifstream file(m_log);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // The server says what the user did, as a real one does.
    void emit(char const* signal, std::uint32_t identifier, char const* type, std::variant<std::string, std::uint32_t> argument)
    {
        kit::DBusConnection::ScopedError error;
        sd_bus_message* reply = nullptr;
        int status = std::holds_alternative<std::string>(argument)
            ? sd_bus_call_method(m_bus->bus(), kit::DesktopNotifications::kService, kit::DesktopNotifications::kPath,
                  "org.freedesktop.DBus.Mock", "EmitSignal", &error.value, &reply, "sssav", kit::DesktopNotifications::kInterface,
                  signal, type, 2, "u", identifier, "s", std::get<std::string>(argument).c_str())
            : sd_bus_call_method(m_bus->bus(), kit::DesktopNotifications::kService, kit::DesktopNotifications::kPath,
                  "org.freedesktop.DBus.Mock", "EmitSignal", &error.value, &reply, "sssav", kit::DesktopNotifications::kInterface,
                  signal, type, 2, "u", identifier, "u", std::get<std::uint32_t>(argument));
        sd_bus_message_unref(reply);
        ASSERT_GE(status, 0) << (error.value.message ? error.value.message : "");
    }

    bool waitForResponses(std::size_t count)
    {
        return DesktopSession::waitUntil([&] {
            kit::RunLoop::main().runDueWork();
            return m_delegate->responses.size() >= count;
        });
    }

    // The desktop allows what its server is there to show.
    bool authorize()
    {
        std::optional<bool> granted;
        kit::UserNotificationCenter::current().requestAuthorization(kit::UserNotificationAuthorizationOption::Alert,
            [&](bool answer) { granted = answer; });
        DesktopSession::waitUntil([&] {
            kit::RunLoop::main().runDueWork();
            return granted.has_value();
        });
        return granted.value_or(false);
    }

    void deliver(std::string const& identifier)
    {
        std::optional<kit::Status> shown;
        kit::UserNotificationCenter::current().add(
            { identifier, { .title = "Call ended", .subtitle = "TeamViewer", .body = "12 minutes", .categoryIdentifier = "callEnded", .userInfo = {} } },
            [&](kit::Status status) { shown = status; });
        ASSERT_TRUE(DesktopSession::waitUntil([&] {
            kit::RunLoop::main().runDueWork();
            return shown.has_value();
        }));
        ASSERT_TRUE(shown->ok()) << shown->error().message;
    }

    DesktopSession m_session;
    std::filesystem::path m_log;
    std::unique_ptr<kit::DBusConnection> m_bus;
    std::shared_ptr<kit::DesktopNotifications> m_notifications;
    std::shared_ptr<RecordingDelegate> m_delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(DesktopNotificationsTest, TheServerShowsTheCategorysActionsAndAnInvokedOneReachesTheDelegate)
{
    auto& center = kit::UserNotificationCenter::current();
    EXPECT_EQ(center.authorizationStatus(), kit::UserNotificationAuthorizationStatus::NotDetermined);
    EXPECT_TRUE(authorize());
    EXPECT_EQ(center.authorizationStatus(), kit::UserNotificationAuthorizationStatus::Authorized);
    center.setNotificationCategories({ { "callEnded", { { "create", "Create time entry" }, { "stop", "Don't ask again" } } } });
    deliver("call-1");

    ASSERT_TRUE(DesktopSession::waitUntil([&] { return loggedCalls().find("Notify") != std::string::npos; }));
    auto calls = loggedCalls();
    for (auto const* expected : { "\"MoviraHelper\"", "\"Call ended\"", "TeamViewer\n12 minutes", "\"default\"", "\"create\"",
             "\"Create time entry\"", "\"stop\"", "\"Don't ask again\"" })
        EXPECT_NE(calls.find(expected), std::string::npos) << expected << " in " << calls;

    // The mock numbers its notifications from 1.
    emit("ActionInvoked", 1, "us", std::string("create"));
    ASSERT_TRUE(waitForResponses(1));
    EXPECT_EQ(m_delegate->responses, std::vector<std::string> { "create" });
    EXPECT_EQ(m_delegate->onMainThread, std::vector<bool> { true });
    EXPECT_TRUE(center.deliveredNotifications().empty());
}

TEST_F(DesktopNotificationsTest, ClosingByTheUserIsADismissalAndOtherNotificationsAreIgnored)
{
    auto& center = kit::UserNotificationCenter::current();
    ASSERT_TRUE(authorize());
    center.setNotificationCategories({ { "callEnded", { { "create", "Create time entry" } } } });
    deliver("call-1");
    deliver("call-2");
    // Another program's notification, and one that expired: no response.
    emit("ActionInvoked", 99, "us", std::string("create"));
    emit("NotificationClosed", 1, "uu", std::uint32_t(1));
    emit("NotificationClosed", 2, "uu", std::uint32_t(2));
    ASSERT_TRUE(waitForResponses(1));
    EXPECT_EQ(m_delegate->responses, std::vector<std::string> { kit::kUserNotificationDismissActionIdentifier });

    deliver("call-3");
    center.removeDeliveredNotifications({ "call-3" });
    EXPECT_TRUE(DesktopSession::waitUntil([&] { return loggedCalls().find("CloseNotification 3") != std::string::npos; }))
        << loggedCalls();
}

}

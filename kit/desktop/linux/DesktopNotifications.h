#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "kit/desktop/UserNotificationCenter.h"
#include "kit/desktop/linux/DBusConnection.h"

namespace kit {

// The desktop's notification server (org.freedesktop.Notifications on the session bus) behind
// UserNotificationCenter: a notification is shown with its category's buttons as actions and
// replaces the one shown under the same identifier; a clicked action, or the user closing it,
// comes back as the response, which the centre hands to its delegate on the main thread.
// Permission is the server's presence: this desktop asks the user nothing.
class DesktopNotifications final : public UserNotificationBackend, public std::enable_shared_from_this<DesktopNotifications> {
    struct Private { };

public:
    static constexpr auto kService = "org.freedesktop.Notifications";
    static constexpr auto kPath = "/org/freedesktop/Notifications";
    static constexpr auto kInterface = "org.freedesktop.Notifications";
    // The action key of a click on the notification itself.
    static constexpr auto kDefaultActionKey = "default";

    static Result<std::shared_ptr<DesktopNotifications>> open(std::string applicationName);

    void requestAuthorization(UserNotificationAuthorizationOption options, std::function<void(bool)> answer) override;
    UserNotificationAuthorizationStatus authorizationStatus() override;
    Status show(UserNotification const& notification, std::optional<UserNotificationCategory> const& category) override;
    void remove(std::vector<std::string> const& identifiers) override;

    DesktopNotifications(Private, std::unique_ptr<DBusConnection> bus, std::string applicationName)
        : m_bus(std::move(bus))
        , m_applicationName(std::move(applicationName))
    {
    }

private:
    void subscribe();
    void actionInvoked(std::uint32_t serverIdentifier, std::string const& action);
    void closed(std::uint32_t serverIdentifier, std::uint32_t reason);
    std::optional<std::string> identifierFor(std::uint32_t serverIdentifier);

    std::unique_ptr<DBusConnection> m_bus;
    std::string m_applicationName;
    std::mutex m_mutex;
    UserNotificationAuthorizationStatus m_status = UserNotificationAuthorizationStatus::NotDetermined;
    std::map<std::string, std::uint32_t> m_serverIdentifiers;
};

}

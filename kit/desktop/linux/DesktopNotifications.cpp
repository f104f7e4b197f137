#include "kit/desktop/linux/DesktopNotifications.h"

#include <vector>

namespace kit {

namespace {

// NotificationClosed's reason when the user closed it.
constexpr std::uint32_t kClosedByUser = 2;

}

Result<std::shared_ptr<DesktopNotifications>> DesktopNotifications::open(std::string applicationName)
{
    auto bus = DBusConnection::open(DBusConnection::Bus::Session);
    if (!bus.ok())
        return bus.error();
    auto notifications = std::make_shared<DesktopNotifications>(Private(), std::move(bus).value(), std::move(applicationName));
    notifications->subscribe();
    return notifications;
}

void DesktopNotifications::subscribe()
{
    std::lock_guard lock(m_bus->mutex());
    auto* bus = m_bus->bus();
    // The signals go to every program; only this program's notifications are answered. The
    // handlers hold a plain pointer: the connection, and so they, end with this object.
    sd_bus_match_signal(bus, nullptr, kService, kPath, kInterface, "ActionInvoked",
        [](sd_bus_message* message, void* data, sd_bus_error*) -> int {
            std::uint32_t identifier = 0;
            char const* action = nullptr;
            if (sd_bus_message_read(message, "us", &identifier, &action) >= 0 && action)
                static_cast<DesktopNotifications*>(data)->actionInvoked(identifier, action);
            return 0;
        },
        this);
    sd_bus_match_signal(bus, nullptr, kService, kPath, kInterface, "NotificationClosed",
        [](sd_bus_message* message, void* data, sd_bus_error*) -> int {
            std::uint32_t identifier = 0;
            std::uint32_t reason = 0;
            if (sd_bus_message_read(message, "uu", &identifier, &reason) >= 0)
                static_cast<DesktopNotifications*>(data)->closed(identifier, reason);
            return 0;
        },
        this);
    m_bus->startDispatching();
}

std::optional<std::string> DesktopNotifications::identifierFor(std::uint32_t serverIdentifier)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_serverIdentifiers.begin(); it != m_serverIdentifiers.end(); ++it) {
        if (it->second == serverIdentifier) {
            auto identifier = it->first;
            m_serverIdentifiers.erase(it);
            return identifier;
        }
    }
    return std::nullopt;
}

void DesktopNotifications::actionInvoked(std::uint32_t serverIdentifier, std::string const& action)
{
    auto identifier = identifierFor(serverIdentifier);
    if (!identifier)
        return;
    auto response = action == kDefaultActionKey ? std::string(kUserNotificationDefaultActionIdentifier) : action;
    (void)UserNotificationCenter::current().receiveResponse(*identifier, response);
}

void DesktopNotifications::closed(std::uint32_t serverIdentifier, std::uint32_t reason)
{
    auto identifier = identifierFor(serverIdentifier);
    if (!identifier || reason != kClosedByUser)
        return;
    (void)UserNotificationCenter::current().receiveResponse(*identifier, kUserNotificationDismissActionIdentifier);
}

void DesktopNotifications::requestAuthorization(UserNotificationAuthorizationOption, std::function<void(bool)> answer)
{
    bool present = false;
    {
        std::lock_guard lock(m_bus->mutex());
        DBusConnection::ScopedError error;
        sd_bus_message* raw = nullptr;
        present = sd_bus_call_method(m_bus->bus(), kService, kPath, kInterface, "GetServerInformation", &error.value, &raw, "") >= 0;
        DBusConnection::Message reply(raw);
    }
    {
        std::lock_guard lock(m_mutex);
        m_status = present ? UserNotificationAuthorizationStatus::Authorized : UserNotificationAuthorizationStatus::Denied;
    }
    if (answer)
        answer(present);
}

UserNotificationAuthorizationStatus DesktopNotifications::authorizationStatus()
{
    std::lock_guard lock(m_mutex);
    return m_status;
}

Status DesktopNotifications::show(UserNotification const& notification, std::optional<UserNotificationCategory> const& category)
{
    auto const& request = notification.request;
    std::uint32_t replaces = 0;
    {
        std::lock_guard lock(m_mutex);
        if (auto found = m_serverIdentifiers.find(request.identifier); found != m_serverIdentifiers.end())
            replaces = found->second;
    }
    auto const& content = request.content;
    std::string body = content.subtitle.empty() ? content.body : content.subtitle + "\n" + content.body;
    std::vector<std::string> actions { kDefaultActionKey, "" };
    if (category) {
        for (auto const& action : category->actions) {
            actions.push_back(action.identifier);
            actions.push_back(action.title);
        }
    }

    std::uint32_t shown = 0;
    {
        std::lock_guard lock(m_bus->mutex());
        auto* bus = m_bus->bus();
        sd_bus_message* rawCall = nullptr;
        int status = sd_bus_message_new_method_call(bus, &rawCall, kService, kPath, kInterface, "Notify");
        DBusConnection::Message call(rawCall);
        if (status >= 0)
            status = sd_bus_message_append(call.get(), "susss", m_applicationName.c_str(), replaces, "", content.title.c_str(), body.c_str());
        if (status >= 0)
            status = sd_bus_message_open_container(call.get(), SD_BUS_TYPE_ARRAY, "s");
        for (std::size_t i = 0; status >= 0 && i < actions.size(); ++i)
            status = sd_bus_message_append(call.get(), "s", actions[i].c_str());
        if (status >= 0)
            status = sd_bus_message_close_container(call.get());
        if (status >= 0)
            status = sd_bus_message_append(call.get(), "a{sv}", 1, "suppress-sound", "b", content.playsDefaultSound ? 0 : 1);
        if (status >= 0)
            status = sd_bus_message_append(call.get(), "i", -1);
        if (status < 0)
            return DBusConnection::errorOf(status, nullptr, "the notification");
        DBusConnection::ScopedError error;
        sd_bus_message* rawReply = nullptr;
        status = sd_bus_call(bus, call.get(), 0, &error.value, &rawReply);
        DBusConnection::Message reply(rawReply);
        if (status < 0)
            return DBusConnection::errorOf(status, &error.value, "the notification server");
        if (sd_bus_message_read(reply.get(), "u", &shown) < 0)
            return Error("the notification server answered with unexpected types");
    }
    std::lock_guard lock(m_mutex);
    m_serverIdentifiers[request.identifier] = shown;
    return {};
}

void DesktopNotifications::remove(std::vector<std::string> const& identifiers)
{
    std::vector<std::uint32_t> shown;
    {
        std::lock_guard lock(m_mutex);
        for (auto const& identifier : identifiers) {
            if (auto found = m_serverIdentifiers.find(identifier); found != m_serverIdentifiers.end()) {
                shown.push_back(found->second);
                m_serverIdentifiers.erase(found);
            }
        }
    }
    std::lock_guard lock(m_bus->mutex());
    for (auto identifier : shown) {
        DBusConnection::ScopedError error;
        sd_bus_message* raw = nullptr;
        sd_bus_call_method(m_bus->bus(), kService, kPath, kInterface, "CloseNotification", &error.value, &raw, "u", identifier);
        DBusConnection::Message reply(raw);
    }
}

}

#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

namespace kit {
class UserNotificationCenterDelegate;
}

// One button of a notification: its identifier and its (localized) title.
struct UserNotificationAction {
    std::string identifier;
    std::string title;

    bool operator==(UserNotificationAction const&) const = default;
};

// How the user answered a notification: closed it, clicked the notification itself, or chose
// one of its buttons.
struct UserNotificationActionResponse {
    enum class Kind { dismissed, defaultAction, action };

    Kind kind = Kind::dismissed;
    // The chosen button's identifier; empty for the other two kinds.
    std::string actionIdentifier {};

    static UserNotificationActionResponse dismissed() { return { Kind::dismissed, {} }; }
    static UserNotificationActionResponse defaultAction() { return { Kind::defaultAction, {} }; }
    static UserNotificationActionResponse action(std::string identifier) { return { Kind::action, std::move(identifier) }; }

    // "dismissed", "defaultAction", or the button's identifier: for usage events.
    std::string description() const;
    bool operator==(UserNotificationActionResponse const&) const = default;
};

// Answers the responses to the notifications of the categories it was registered for. Called on
// the main thread.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void didReceiveResponse(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
        kit::Value::Dictionary const& userInfo)
        = 0;
};

// A kind of notification: its buttons, in order, and the object that answers its responses,
// held weakly so that registering does not keep it alive.
struct UserNotificationCategoryMetadata {
    std::vector<UserNotificationAction> actions {};
    std::weak_ptr<UserNotificationCenterDelegate> delegate {};
};

// One notification to post. Built from its defaults and then filled.
struct UserNotification {
    enum class Sound { none, defaultSound };

    // A later notification with the same identifier replaces the earlier one; none makes a
    // fresh identifier at delivery.
    std::optional<std::string> identifier {};
    std::string title {};
    std::string subtitle {};
    std::string body {};
    Sound sound = Sound::none;
    std::string categoryIdentifier {};
    kit::Value::Dictionary userInfo {};
};

// The programs' notification centre over the desktop's (kit::UserNotificationCenter): asks for
// permission once, registers categories with their buttons and delegates, delivers
// notifications, and hands each response to the delegate of its category. It owns the desktop
// centre's delegate slot. One shared instance; thread-safe.
class UserNotificationCenter {
public:
    static UserNotificationCenter& sharedInstance();

    // Calls `body` with whether notifications are permitted: at once when the user has already
    // decided, otherwise after asking, possibly later and on another thread.
    void withNotificationPermission(std::function<void(bool permitted)> body);

    // Registers (or replaces) the category with this identifier.
    void registerCategory(UserNotificationCategoryMetadata metadata, std::string const& categoryIdentifier);

    // Posts the notification. With removeExisting, the delivered notifications of the same
    // category go first. The completion (optional) hears whether it was shown.
    void deliver(UserNotification notification, bool removeExisting,
        std::function<void(kit::Status)> completionHandler = {});

    // Forgets the registered categories and the desktop centre's state.
    void resetForTesting();

private:
    class Router;

    UserNotificationCenter();
    void route(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
        kit::Value::Dictionary const& userInfo);
    void installRouter();

    mutable std::mutex m_mutex;
    std::map<std::string, UserNotificationCategoryMetadata> m_categories;
    std::shared_ptr<kit::UserNotificationCenterDelegate> m_router;
};

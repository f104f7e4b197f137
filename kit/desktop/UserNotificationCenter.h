#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Date.h"
#include "kit/foundation/Result.h"
#include "kit/foundation/Value.h"

namespace kit {

enum class UserNotificationAuthorizationStatus : int {
    NotDetermined = 0,
    Denied = 1,
    Authorized = 2,
};

// What a program asks permission for, with the platform's raw values.
enum class UserNotificationAuthorizationOption : std::uint32_t {
    Badge = 1 << 0,
    Sound = 1 << 1,
    Alert = 1 << 2,
};
constexpr UserNotificationAuthorizationOption operator|(UserNotificationAuthorizationOption a,
    UserNotificationAuthorizationOption b)
{
    return static_cast<UserNotificationAuthorizationOption>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// The action identifiers of a response that is not a button: the user clicked the
// notification itself, or closed it.
constexpr auto kUserNotificationDefaultActionIdentifier = "com.apple.UNNotificationDefaultActionIdentifier";
constexpr auto kUserNotificationDismissActionIdentifier = "com.apple.UNNotificationDismissActionIdentifier";

// The error code when notifications are not allowed for the program.
constexpr int kUserNotificationsNotAllowedError = 1;

struct UserNotificationAction {
    std::string identifier;
    std::string title;
    bool operator==(UserNotificationAction const&) const = default;
};

// A kind of notification and the buttons it offers, registered before notifications of it are sent.
struct UserNotificationCategory {
    std::string identifier;
    std::vector<UserNotificationAction> actions;
    bool operator==(UserNotificationCategory const&) const = default;
};

struct UserNotificationContent {
    std::string title;
    std::string subtitle;
    std::string body;
    // The desktop's default notification sound; silent when false.
    bool playsDefaultSound = false;
    std::string categoryIdentifier;
    Value::Dictionary userInfo;
    bool operator==(UserNotificationContent const&) const = default;
};

struct UserNotificationRequest {
    // A later request with the same identifier replaces the earlier notification.
    std::string identifier;
    UserNotificationContent content;
};

struct UserNotification {
    UserNotificationRequest request;
    Date date;
};

// The user's answer to a delivered notification.
struct UserNotificationResponse {
    enum class Kind { Dismissed, DefaultAction, Action };

    UserNotification notification;
    // One of the category's action identifiers, or kUserNotificationDefaultActionIdentifier,
    // or kUserNotificationDismissActionIdentifier.
    std::string actionIdentifier;

    Kind kind() const;
};

class UserNotificationCenter;

// Receives the user's responses, always on the main thread. Held weakly by the centre.
class UserNotificationCenterDelegate {
public:
    virtual ~UserNotificationCenterDelegate() = default;
    virtual void didReceiveResponse(UserNotificationCenter& center, UserNotificationResponse const& response) = 0;
};

// The desktop's notification server: asks the user for permission, shows and removes
// notifications, and reports the user's answers back through
// UserNotificationCenter::receiveResponse.
class UserNotificationBackend {
public:
    virtual ~UserNotificationBackend() = default;
    // `answer` may be called later and on any thread.
    virtual void requestAuthorization(UserNotificationAuthorizationOption options, std::function<void(bool)> answer) = 0;
    virtual UserNotificationAuthorizationStatus authorizationStatus() = 0;
    virtual Status show(UserNotification const& notification, std::optional<UserNotificationCategory> const& category) = 0;
    virtual void remove(std::vector<std::string> const& identifiers) = 0;

    // nullptr puts back the default, a desktop that allows no notifications.
    static void install(std::shared_ptr<UserNotificationBackend> backend);
    static std::shared_ptr<UserNotificationBackend> current();
};

// The program's side of user notifications: permission, categories with their buttons,
// delivery and removal, and the routing of the user's answers to the delegate on the main
// thread. One per process. Safe to call from any thread.
class UserNotificationCenter {
public:
    static UserNotificationCenter& current();

    void setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate);
    std::shared_ptr<UserNotificationCenterDelegate> delegate() const;

    // The completion is called once, possibly later and on another thread.
    void requestAuthorization(UserNotificationAuthorizationOption options,
        std::function<void(bool granted)> completion);
    UserNotificationAuthorizationStatus authorizationStatus() const;

    void setNotificationCategories(std::vector<UserNotificationCategory> categories);
    std::vector<UserNotificationCategory> notificationCategories() const;

    // Delivers a notification; the completion (optional) hears whether it was shown.
    void add(UserNotificationRequest request, std::function<void(Status)> completion = {});
    std::vector<UserNotification> deliveredNotifications() const;
    void removeDeliveredNotifications(std::vector<std::string> const& identifiers);
    void removeAllDeliveredNotifications();

    // Called by the notification server when the user answered a delivered notification, on
    // any thread. Fails for a notification that is not delivered or an action its category
    // does not offer; otherwise the notification is removed and the delegate hears the
    // response on the main thread.
    Status receiveResponse(std::string const& notificationIdentifier, std::string const& actionIdentifier);

    // Forgets the delegate, categories and delivered notifications.
    void resetForTesting();

private:
    UserNotificationCenter() = default;

    mutable std::mutex m_mutex;
    std::weak_ptr<UserNotificationCenterDelegate> m_delegate;
    std::vector<UserNotificationCategory> m_categories;
    std::vector<UserNotification> m_delivered;
};

}

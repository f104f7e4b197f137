#include "kit/desktop/UserNotificationCenter.h"

#include <algorithm>

#include "kit/desktop/BackendSlot.h"
#include "kit/foundation/DispatchQueue.h"

namespace kit {

namespace {

class NoNotificationServer final : public UserNotificationBackend {
public:
    void requestAuthorization(UserNotificationAuthorizationOption, std::function<void(bool)> answer) override
    {
        answer(false);
    }
    UserNotificationAuthorizationStatus authorizationStatus() override { return UserNotificationAuthorizationStatus::Denied; }
    Status show(UserNotification const&, std::optional<UserNotificationCategory> const&) override
    {
        return Error("notifications are not allowed", kUserNotificationsNotAllowedError);
    }
    void remove(std::vector<std::string> const&) override { }
};

detail::BackendSlot<UserNotificationBackend>& slot()
{
    static detail::BackendSlot<UserNotificationBackend> instance(std::make_shared<NoNotificationServer>());
    return instance;
}

}

UserNotificationResponse::Kind UserNotificationResponse::kind() const
{
    if (actionIdentifier == kUserNotificationDismissActionIdentifier)
        return Kind::Dismissed;
    if (actionIdentifier == kUserNotificationDefaultActionIdentifier)
        return Kind::DefaultAction;
    return Kind::Action;
}

void UserNotificationBackend::install(std::shared_ptr<UserNotificationBackend> backend)
{
    slot().install(std::move(backend));
}

std::shared_ptr<UserNotificationBackend> UserNotificationBackend::current()
{
    return slot().current();
}

UserNotificationCenter& UserNotificationCenter::current()
{
    static UserNotificationCenter instance;
    return instance;
}

void UserNotificationCenter::setDelegate(std::weak_ptr<UserNotificationCenterDelegate> delegate)
{
    std::lock_guard lock(m_mutex);
    m_delegate = std::move(delegate);
}

std::shared_ptr<UserNotificationCenterDelegate> UserNotificationCenter::delegate() const
{
    std::lock_guard lock(m_mutex);
    return m_delegate.lock();
}

void UserNotificationCenter::requestAuthorization(UserNotificationAuthorizationOption options,
    std::function<void(bool granted)> completion)
{
    slot().current()->requestAuthorization(options, [completion = std::move(completion)](bool granted) {
        if (completion)
            completion(granted);
    });
}

UserNotificationAuthorizationStatus UserNotificationCenter::authorizationStatus() const
{
    return slot().current()->authorizationStatus();
}

void UserNotificationCenter::setNotificationCategories(std::vector<UserNotificationCategory> categories)
{
    std::lock_guard lock(m_mutex);
    m_categories = std::move(categories);
}

std::vector<UserNotificationCategory> UserNotificationCenter::notificationCategories() const
{
    std::lock_guard lock(m_mutex);
    return m_categories;
}

void UserNotificationCenter::add(UserNotificationRequest request, std::function<void(Status)> completion)
{
    auto finish = [&completion](Status status) {
        if (completion)
            completion(std::move(status));
    };
    if (request.identifier.empty()) {
        finish(Error("a notification needs an identifier"));
        return;
    }
    auto backend = slot().current();
    if (backend->authorizationStatus() != UserNotificationAuthorizationStatus::Authorized) {
        finish(Error("notifications are not allowed for this program", kUserNotificationsNotAllowedError));
        return;
    }
    std::optional<UserNotificationCategory> category;
    {
        std::lock_guard lock(m_mutex);
        auto found = std::find_if(m_categories.begin(), m_categories.end(), [&](auto const& c) {
            return c.identifier == request.content.categoryIdentifier;
        });
        if (found != m_categories.end())
            category = *found;
    }
    UserNotification notification { std::move(request), Date::now() };
    if (auto shown = backend->show(notification, category); !shown) {
        finish(shown);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_delivered, [&](auto const& n) { return n.request.identifier == notification.request.identifier; });
        m_delivered.push_back(std::move(notification));
    }
    finish({});
}

std::vector<UserNotification> UserNotificationCenter::deliveredNotifications() const
{
    std::lock_guard lock(m_mutex);
    return m_delivered;
}

void UserNotificationCenter::removeDeliveredNotifications(std::vector<std::string> const& identifiers)
{
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_delivered, [&](auto const& n) {
            return std::find(identifiers.begin(), identifiers.end(), n.request.identifier) != identifiers.end();
        });
    }
    slot().current()->remove(identifiers);
}

void UserNotificationCenter::removeAllDeliveredNotifications()
{
    std::vector<std::string> identifiers;
    {
        std::lock_guard lock(m_mutex);
        for (auto const& n : m_delivered)
            identifiers.push_back(n.request.identifier);
        m_delivered.clear();
    }
    slot().current()->remove(identifiers);
}

Status UserNotificationCenter::receiveResponse(std::string const& notificationIdentifier,
    std::string const& actionIdentifier)
{
    UserNotificationResponse response;
    {
        std::lock_guard lock(m_mutex);
        auto found = std::find_if(m_delivered.begin(), m_delivered.end(),
            [&](auto const& n) { return n.request.identifier == notificationIdentifier; });
        if (found == m_delivered.end())
            return Error("no notification " + notificationIdentifier + " is delivered");
        response.notification = *found;
        response.actionIdentifier = actionIdentifier;
        if (response.kind() == UserNotificationResponse::Kind::Action) {
            auto category = std::find_if(m_categories.begin(), m_categories.end(), [&](auto const& c) {
                return c.identifier == found->request.content.categoryIdentifier;
            });
            bool offered = category != m_categories.end()
                && std::any_of(category->actions.begin(), category->actions.end(),
                    [&](auto const& a) { return a.identifier == actionIdentifier; });
            if (!offered)
                return Error("the notification " + notificationIdentifier + " offers no action " + actionIdentifier);
        }
        m_delivered.erase(found);
    }
    MainQueue::async([response = std::move(response)] {
        auto& center = UserNotificationCenter::current();
        if (auto delegate = center.delegate())
            delegate->didReceiveResponse(center, response);
    });
    return {};
}

void UserNotificationCenter::resetForTesting()
{
    std::lock_guard lock(m_mutex);
    m_delegate.reset();
    m_categories.clear();
    m_delivered.clear();
}

}

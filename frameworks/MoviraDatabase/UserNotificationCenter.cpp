#include "frameworks/MoviraDatabase/UserNotificationCenter.h"

#include "kit/desktop/UserNotificationCenter.h"
#include "kit/foundation/UUID.h"

std::string UserNotificationActionResponse::description() const
{
    switch (kind) {
    case Kind::dismissed: return "dismissed";
    case Kind::defaultAction: return "defaultAction";
    case Kind::action: return actionIdentifier;
    }
    return {};
}

// Receives the desktop centre's responses and passes them on by category.
class UserNotificationCenter::Router final : public kit::UserNotificationCenterDelegate {
public:
    explicit Router(::UserNotificationCenter& owner) : m_owner(owner) { }

    void didReceiveResponse(kit::UserNotificationCenter&, kit::UserNotificationResponse const& response) override
    {
        UserNotificationActionResponse answer;
        switch (response.kind()) {
        case kit::UserNotificationResponse::Kind::Dismissed: answer = UserNotificationActionResponse::dismissed(); break;
        case kit::UserNotificationResponse::Kind::DefaultAction:
            answer = UserNotificationActionResponse::defaultAction();
            break;
        case kit::UserNotificationResponse::Kind::Action:
            answer = UserNotificationActionResponse::action(response.actionIdentifier);
            break;
        }
        auto const& content = response.notification.request.content;
        m_owner.route(content.categoryIdentifier, answer, content.userInfo);
    }

private:
    ::UserNotificationCenter& m_owner;
};

UserNotificationCenter& UserNotificationCenter::sharedInstance()
{
    static UserNotificationCenter center;
    return center;
}

UserNotificationCenter::UserNotificationCenter() : m_router(std::make_shared<Router>(*this))
{
    installRouter();
}

void UserNotificationCenter::installRouter()
{
    kit::UserNotificationCenter::current().setDelegate(m_router);
}

void UserNotificationCenter::withNotificationPermission(std::function<void(bool permitted)> body)
{
    auto& center = kit::UserNotificationCenter::current();
    switch (center.authorizationStatus()) {
    case kit::UserNotificationAuthorizationStatus::Authorized: body(true); return;
    case kit::UserNotificationAuthorizationStatus::Denied: body(false); return;
    case kit::UserNotificationAuthorizationStatus::NotDetermined: break;
    }
    center.requestAuthorization(kit::UserNotificationAuthorizationOption::Alert | kit::UserNotificationAuthorizationOption::Sound,
        [body = std::move(body)](bool granted) { body(granted); });
}

void UserNotificationCenter::registerCategory(UserNotificationCategoryMetadata metadata, std::string const& categoryIdentifier)
{
    std::vector<kit::UserNotificationCategory> categories;
    {
        std::lock_guard lock(m_mutex);
        m_categories[categoryIdentifier] = std::move(metadata);
        for (auto const& [identifier, registered] : m_categories) {
            kit::UserNotificationCategory category { identifier, {} };
            for (auto const& action : registered.actions)
                category.actions.push_back({ action.identifier, action.title });
            categories.push_back(std::move(category));
        }
    }
    auto& center = kit::UserNotificationCenter::current();
    center.setNotificationCategories(std::move(categories));
    installRouter();
}

void UserNotificationCenter::deliver(UserNotification notification, bool removeExisting,
    std::function<void(kit::Status)> completionHandler)
{
    auto& center = kit::UserNotificationCenter::current();
    installRouter();
    if (removeExisting) {
        std::vector<std::string> existing;
        for (auto const& delivered : center.deliveredNotifications()) {
            if (delivered.request.content.categoryIdentifier == notification.categoryIdentifier)
                existing.push_back(delivered.request.identifier);
        }
        if (!existing.empty())
            center.removeDeliveredNotifications(existing);
    }
    kit::UserNotificationRequest request;
    request.identifier = notification.identifier.value_or(kit::UUID().uuidString());
    request.content.title = std::move(notification.title);
    request.content.subtitle = std::move(notification.subtitle);
    request.content.body = std::move(notification.body);
    request.content.playsDefaultSound = notification.sound == UserNotification::Sound::defaultSound;
    request.content.categoryIdentifier = std::move(notification.categoryIdentifier);
    request.content.userInfo = std::move(notification.userInfo);
    center.add(std::move(request), std::move(completionHandler));
}

void UserNotificationCenter::route(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
    kit::Value::Dictionary const& userInfo)
{
    std::shared_ptr<UserNotificationCenterDelegate> delegate;
    {
        std::lock_guard lock(m_mutex);
        auto found = m_categories.find(categoryIdentifier);
        if (found == m_categories.end())
            return;
        delegate = found->second.delegate.lock();
    }
    if (delegate)
        delegate->didReceiveResponse(categoryIdentifier, response, userInfo);
}

void UserNotificationCenter::resetForTesting()
{
    {
        std::lock_guard lock(m_mutex);
        m_categories.clear();
    }
    kit::UserNotificationCenter::current().resetForTesting();
    installRouter();
}

#include "frameworks/MoviraUI/Hint.h"

#include <algorithm>
#include <mutex>

#include "frameworks/MoviraDatabase/UserNotificationCenter.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"

namespace {

struct Queue {
    std::mutex mutex;
    std::set<std::string> pending;
};

Queue& queue()
{
    static Queue instance;
    return instance;
}

kit::Value::Array shownHints()
{
    auto stored = HelperPreferences::sharedInstance()->object(Hint::kShownHintsKey);
    auto const* array = stored.arrayPointer();
    return array ? *array : kit::Value::Array {};
}

}

Hint const& Hint::advancedAccessibilityTrackingEnabled()
{
    static Hint const hint("advancedAccessibilityTrackingEnabled",
        kit::localized("Advanced accessibility tracking is on",
            "Title of the hint shown when the tracker switched on another program's accessibility interface."),
        kit::localized("Movira asked a program to show more of its window contents, so that its documents and pages are "
                       "recorded. You can turn this off in the Tracking preferences.",
            "Text of the hint shown when the tracker switched on another program's accessibility interface."));
    return hint;
}

Hint::Hint(std::string identifier, std::string title, std::string body)
    : m_identifier(std::move(identifier))
    , m_title(std::move(title))
    , m_body(std::move(body))
{
}

bool Hint::hasBeenShown() const
{
    auto shown = shownHints();
    return std::find(shown.begin(), shown.end(), kit::Value(m_identifier)) != shown.end();
}

void Hint::enqueueForNotification() const
{
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        if (q.pending.contains(m_identifier))
            return;
        if (hasBeenShown())
            return;
        q.pending.insert(m_identifier);
    }
    kit::MainQueue::asyncAfter(kDeliveryDelay, [hint = *this] { hint.deliver(); });
}

void Hint::deliver() const
{
    {
        auto& q = queue();
        std::lock_guard lock(q.mutex);
        if (!q.pending.erase(m_identifier))
            return;
    }
    if (hasBeenShown())
        return;
    // Remembered before it is shown: a user who refused notifications is not asked again.
    auto shown = shownHints();
    shown.push_back(m_identifier);
    HelperPreferences::sharedInstance()->setObject(shown, kShownHintsKey);

    UserNotification notification;
    notification.identifier = "Hint." + m_identifier;
    notification.title = m_title;
    notification.body = m_body;
    UserNotificationCenter::sharedInstance().withNotificationPermission([notification](bool permitted) {
        if (!permitted) {
            kit::logInfo("The hint \"{}\" was not shown: notifications are not allowed.", notification.title);
            return;
        }
        UserNotificationCenter::sharedInstance().deliver(notification, false);
    });
}

void Hint::resetForTesting()
{
    auto& q = queue();
    std::lock_guard lock(q.mutex);
    q.pending.clear();
}

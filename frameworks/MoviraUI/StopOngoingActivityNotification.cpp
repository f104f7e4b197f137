#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/ProcessInfo.h"

kit::Result<kit::Notification> StopOngoingActivityNotification::makeNotification() const
{
    kit::Notification notification;
    notification.name = kNotificationName;
    notification.userInfo = kit::Value::Dictionary {};
    notification.object = kit::Bundle::main().bundleIdentifier().value_or(kit::ProcessInfo::processName());
    return notification;
}

std::optional<StopOngoingActivityNotification> StopOngoingActivityNotification::fromNotification(
    kit::Notification const& notification)
{
    if (notification.name != kNotificationName)
        return std::nullopt;
    return StopOngoingActivityNotification {};
}

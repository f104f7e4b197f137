#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/ProcessInfo.h"

kit::Result<kit::Notification> OngoingTaskActivityManagerUpdatedNotification::makeNotification() const
{
    kit::Value::Dictionary userInfo { { kPosterKey, poster } };
    if (runningTaskActivityID)
        userInfo[kRunningTaskActivityIDKey] = *runningTaskActivityID;
    kit::Notification notification;
    notification.name = kNotificationName;
    notification.userInfo = std::move(userInfo);
    notification.object = kit::Bundle::main().bundleIdentifier().value_or(kit::ProcessInfo::processName());
    return notification;
}

std::optional<OngoingTaskActivityManagerUpdatedNotification> OngoingTaskActivityManagerUpdatedNotification::fromNotification(
    kit::Notification const& notification)
{
    if (notification.name != kNotificationName)
        return std::nullopt;
    OngoingTaskActivityManagerUpdatedNotification result;
    result.runningTaskActivityID = notification.userInfo[kRunningTaskActivityIDKey].asInteger();
    result.poster = notification.userInfo[kPosterKey].asText().value_or("");
    return result;
}

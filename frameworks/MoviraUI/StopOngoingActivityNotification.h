#pragma once

#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"

// The main program's request to the tracker to stop the running timer, posted on the
// distributed centre. The tracker's manager stops the timer and answers with
// OngoingTaskActivityManagerUpdatedNotification.
struct StopOngoingActivityNotification {
    static constexpr auto kNotificationName = "StopOngoingActivityNotification";
    static std::string notificationName() { return kNotificationName; }

    kit::Result<kit::Notification> makeNotification() const;
    static std::optional<StopOngoingActivityNotification> fromNotification(kit::Notification const& notification);
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"

// Posted on the distributed centre whenever the running timer changes (started, stopped,
// switched, edited), so that the main program's window and the tracker's status item follow
// it. It names the running time entry, none when no timer runs, and the manager that posted
// it, so that a manager can tell its own posts from the other program's.
struct OngoingTaskActivityManagerUpdatedNotification {
    static constexpr auto kNotificationName = "OngoingTaskActivityManagerUpdatedNotification";
    static constexpr auto kRunningTaskActivityIDKey = "runningTaskActivityID";
    static constexpr auto kPosterKey = "poster";

    static std::string notificationName() { return kNotificationName; }

    std::optional<std::int64_t> runningTaskActivityID {};
    // "<process identifier>:<number of the manager in that process>".
    std::string poster {};

    kit::Result<kit::Notification> makeNotification() const;
    // None for a notification of another name.
    static std::optional<OngoingTaskActivityManagerUpdatedNotification> fromNotification(kit::Notification const& notification);
};

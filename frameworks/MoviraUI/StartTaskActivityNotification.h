#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"

// The main program's request to the tracker to start a timer with a title, notes and a
// project, posted on the distributed centre. The main program owns no timer: the tracker's
// manager starts it at the moment the request arrives and answers with
// OngoingTaskActivityManagerUpdatedNotification. Any program of the user's session can post
// on that centre, so a request of the wrong shape is dropped and a missing project is refused
// by the database, as in the tracker's own editor.
struct StartTaskActivityNotification {
    static constexpr auto kNotificationName = "StartTaskActivityNotification";
    static constexpr auto kTitleKey = "title";
    static constexpr auto kNotesKey = "notes";
    static constexpr auto kProjectIDKey = "projectID";

    static std::string notificationName() { return kNotificationName; }

    std::optional<std::string> title {};
    std::optional<std::string> notes {};
    std::optional<std::int64_t> projectID {};

    kit::Result<kit::Notification> makeNotification() const;
    // None for a notification of another name, or one whose fields have the wrong types.
    static std::optional<StartTaskActivityNotification> fromNotification(kit::Notification const& notification);

    bool operator==(StartTaskActivityNotification const&) const = default;
};

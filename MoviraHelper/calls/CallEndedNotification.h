#pragma once

#include <memory>
#include <optional>
#include <string>

#include "MoviraHelper/calls/CallRecords.h"
#include "frameworks/MoviraDatabase/UserNotificationCenter.h"
#include "kit/foundation/Value.h"

// The user notification that a call has ended, with the offer to record it: its category and
// buttons, its content (the call travels in the user info as JSON, so a response needs nothing
// kept in memory), and the handling of the user's answer: record the call in the editor,
// report the detection as wrong, or stop asking. Responses arrive on the main thread.
class CallEndedNotification {
public:
    CallEndedNotification() = delete;

    static constexpr auto kCategoryIdentifier = "info.quenfold.Movira2.callEnded";
    static constexpr auto kCreateTaskForCallAction = "createTaskForCall";
    static constexpr auto kReportFalsePositiveAction = "reportFalsePositive";
    static constexpr auto kDoNotAskAgainAction = "doNotAskAgain";
    static constexpr auto kCallPropertiesKey = "callProperties";
    static constexpr auto kBundleIdentifierKey = "bundleIdentifier";

    static constexpr auto kPresentEvent = "RunningCallDetector.presentCallEndedNotification";
    static constexpr auto kResponseEvent = "RunningCallDetector.notificationResponse";

    // The three buttons, answered by `delegate` (held weakly).
    static UserNotificationCategoryMetadata categoryMetadata(std::weak_ptr<UserNotificationCenterDelegate> delegate);
    static void registerCategory(std::weak_ptr<UserNotificationCenterDelegate> delegate);

    // The notification for the call; none when the call does not count.
    static std::optional<UserNotification> notificationForCall(CallProperties const& call, std::string const& bundleIdentifier);
    // Posts it, beside any earlier ones; nothing (and no event) for a call that does not count.
    static void presentCallEndedNotification(CallProperties const& call, std::string const& bundleIdentifier);

    // The answer to a notification of any category; only this category's are handled.
    static void handleResponse(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
        kit::Value::Dictionary const& userInfo);

    // The support request's text: what is known of the call, "(nil)" for what is not, and a
    // duration of -1 without a call record.
    static std::string falsePositiveReportBody(std::optional<CallProperties> const& call,
        std::optional<std::string> const& bundleIdentifier);

private:
    static std::optional<CallProperties> callFromUserInfo(kit::Value::Dictionary const& userInfo);
};

#include "MoviraHelper/calls/CallEndedNotification.h"

#include "MoviraHelper/calls/CallTimeEntries.h"
#include "frameworks/MoviraDatabase/DurationFormatter.h"
#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/SupportRequests.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Localization.h"

namespace {

constexpr auto kNotificationComment = "Title for the notification asking whether to create a time entry for a video call that has ended.";

std::string durationText(double seconds)
{
    return DurationFormatter::fromCaseIndex(4)->format(seconds);
}

std::optional<std::string> bundleIdentifierFromUserInfo(kit::Value::Dictionary const& userInfo)
{
    auto found = userInfo.find(CallEndedNotification::kBundleIdentifierKey);
    if (found == userInfo.end())
        return std::nullopt;
    return found->second.asText();
}

void reportFalsePositive(kit::Value::Dictionary const& userInfo, std::optional<CallProperties> const& call)
{
    auto body = CallEndedNotification::falsePositiveReportBody(call, bundleIdentifierFromUserInfo(userInfo));
    // Written to the data folder for the user to send on; nothing leaves the machine.
    if (auto request = SupportRequests::sharedInstance().createRequest(body, {}, std::nullopt); !request)
        kit::logWarning("The false-positive report could not be written: {}", request.error().message);
}

}

UserNotificationCategoryMetadata CallEndedNotification::categoryMetadata(std::weak_ptr<UserNotificationCenterDelegate> delegate)
{
    UserNotificationCategoryMetadata metadata;
    metadata.actions = {
        { kCreateTaskForCallAction,
            kit::localized("Create Time Entry", "Button title to create a time entry describing a video call.") },
        { kReportFalsePositiveAction,
            kit::localized("Report False Positive", "Button title to report a false-positive for call detection.") },
        { kDoNotAskAgainAction,
            kit::localized("Don\xE2\x80\x99t Ask Again",
                "Button title to not ask whether to create a time entry for a video call again.") },
    };
    metadata.delegate = std::move(delegate);
    return metadata;
}

void CallEndedNotification::registerCategory(std::weak_ptr<UserNotificationCenterDelegate> delegate)
{
    UserNotificationCenter::sharedInstance().registerCategory(categoryMetadata(std::move(delegate)), kCategoryIdentifier);
}

std::optional<UserNotification> CallEndedNotification::notificationForCall(CallProperties const& call,
    std::string const& bundleIdentifier)
{
    auto serviceName = call.metadata.effectiveServiceName();
    if (!serviceName)
        return std::nullopt;
    UserNotification notification;
    notification.title = kit::localizedFormat(kit::localized("%@ call has ended (%@)", kNotificationComment), *serviceName,
        durationText(call.duration()));
    if (call.metadata.meetingTitle)
        notification.title += ": " + *call.metadata.meetingTitle;
    notification.body = kit::localized("Click here to record time for this call.", kNotificationComment);
    if (HelperPreferences::sharedInstance()->playSoundWhenMeetingDetected())
        notification.sound = UserNotification::Sound::defaultSound;
    notification.categoryIdentifier = kCategoryIdentifier;
    notification.userInfo = {
        { kCallPropertiesKey, call.encodedJSON() },
        { kBundleIdentifierKey, bundleIdentifier },
    };
    return notification;
}

void CallEndedNotification::presentCallEndedNotification(CallProperties const& call, std::string const& bundleIdentifier)
{
    if (!call.metadata.effectiveServiceName())
        return;
    AnalyticsWrapper::logEvent(kPresentEvent, CallTimeEntries::eventAttributes(call, bundleIdentifier));
    auto notification = notificationForCall(call, bundleIdentifier);
    if (!notification)
        return;
    UserNotificationCenter::sharedInstance().deliver(std::move(*notification), false);
}

std::optional<CallProperties> CallEndedNotification::callFromUserInfo(kit::Value::Dictionary const& userInfo)
{
    auto found = userInfo.find(kCallPropertiesKey);
    if (found == userInfo.end())
        return std::nullopt;
    auto data = found->second.asData();
    if (!data)
        return std::nullopt;
    return CallProperties::decodeJSON(*data).toOptional();
}

void CallEndedNotification::handleResponse(std::string const& categoryIdentifier, UserNotificationActionResponse const& response,
    kit::Value::Dictionary const& userInfo)
{
    if (categoryIdentifier != kCategoryIdentifier)
        return;
    AnalyticsWrapper::logEvent(kResponseEvent, kit::Value::Dictionary { { "action", response.description() } });

    using Kind = UserNotificationActionResponse::Kind;
    if (response.kind == Kind::dismissed)
        return;
    if (response.kind == Kind::defaultAction || response.actionIdentifier == kCreateTaskForCallAction) {
        auto call = callFromUserInfo(userInfo);
        auto bundleIdentifier = bundleIdentifierFromUserInfo(userInfo);
        if (call && bundleIdentifier)
            CallTimeEntries::createTaskForCall(*call, *bundleIdentifier);
        return;
    }
    if (response.actionIdentifier == kReportFalsePositiveAction) {
        reportFalsePositive(userInfo, callFromUserInfo(userInfo));
        return;
    }
    if (response.actionIdentifier == kDoNotAskAgainAction)
        setCallNotificationMode(*HelperPreferences::sharedInstance(), HelperPreferencesCallNotificationMode::nothing);
}

std::string CallEndedNotification::falsePositiveReportBody(std::optional<CallProperties> const& call,
    std::optional<std::string> const& bundleIdentifier)
{
    auto orNil = [](std::optional<std::string> const& text) { return text.value_or("(nil)"); };
    return kit::localizedFormat(
        kit::localized("App Name: %@\nApp ID: %@\nService Name: %@\nMeeting Title: %@\nCall Duration: %f s\n\n"
                       "Please describe what you were doing when the call notification appeared, and whether your "
                       "Mac's speakers and/or microphone were active:\n\n",
            "Support request body when reporting a false positive for call detection."),
        orNil(call ? call->metadata.appName : std::nullopt), orNil(bundleIdentifier),
        orNil(call ? call->metadata.serviceName : std::nullopt), orNil(call ? call->metadata.meetingTitle : std::nullopt),
        call ? call->duration() : -1.0);
}

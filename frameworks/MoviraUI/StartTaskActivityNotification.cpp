#include "frameworks/MoviraUI/StartTaskActivityNotification.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/ProcessInfo.h"

namespace {

// A field that is absent is none; one of another type spoils the whole request.
template<typename T, typename Read>
bool readField(kit::Value const& value, std::optional<T>& field, Read read)
{
    if (value.isNone())
        return true;
    auto got = read(value);
    if (!got)
        return false;
    field = static_cast<T>(*got);
    return true;
}

}

kit::Result<kit::Notification> StartTaskActivityNotification::makeNotification() const
{
    kit::Value::Dictionary userInfo;
    if (title)
        userInfo[kTitleKey] = *title;
    if (notes)
        userInfo[kNotesKey] = *notes;
    if (projectID)
        userInfo[kProjectIDKey] = *projectID;
    kit::Notification notification;
    notification.name = kNotificationName;
    notification.userInfo = std::move(userInfo);
    notification.object = kit::Bundle::main().bundleIdentifier().value_or(kit::ProcessInfo::processName());
    return notification;
}

std::optional<StartTaskActivityNotification> StartTaskActivityNotification::fromNotification(
    kit::Notification const& notification)
{
    if (notification.name != kNotificationName)
        return std::nullopt;
    auto const& info = notification.userInfo;
    if (!info.isNone() && !info.is(kit::Value::Type::Dictionary))
        return std::nullopt;
    StartTaskActivityNotification request;
    auto text = [](kit::Value const& v) { return v.asText(); };
    auto integer = [](kit::Value const& v) { return v.asInteger(); };
    if (!readField(info[kTitleKey], request.title, text) || !readField(info[kNotesKey], request.notes, text)
        || !readField(info[kProjectIDKey], request.projectID, integer))
        return std::nullopt;
    return request;
}

#include "MoviraHelper/calls/CallRecords.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "MoviraHelper/calls/RunningCallDetectorSettings.h"
#include "kit/foundation/Localization.h"

namespace {

constexpr auto kStartedAtKey = "startedAt";
constexpr auto kLastSeenKey = "lastSeen";
constexpr auto kMetadataKey = "metadata";
constexpr auto kServiceNameKey = "serviceName";
constexpr auto kAppNameKey = "appName";
constexpr auto kMeetingTitleKey = "meetingTitle";
constexpr auto kSeparateAssertionsKey = "audioInAndOutAssertionsHaveBeenRecordedSeparately";

nlohmann::json encodedDate(kit::Date date)
{
    double seconds = date.timeIntervalSince1970() - kSecondsFrom1970ToReferenceDate;
    // Whole seconds are written without a fraction, as the platform's encoder writes them.
    if (std::nearbyint(seconds) == seconds && std::fabs(seconds) < 9e15)
        return static_cast<long long>(seconds);
    return seconds;
}

kit::Result<kit::Date> decodedDate(nlohmann::json const& object, char const* key)
{
    auto member = object.find(key);
    if (member == object.end() || !member->is_number())
        return kit::Error(std::string("\"") + key + "\" is missing or not a number");
    double seconds = member->get<double>();
    if (!std::isfinite(seconds))
        return kit::Error(std::string("\"") + key + "\" is not a finite number");
    return kit::Date(seconds + kSecondsFrom1970ToReferenceDate);
}

// A missing or null member reads as absent; any other non-text is an error.
kit::Result<std::optional<std::string>> decodedOptionalText(nlohmann::json const& object, char const* key)
{
    auto member = object.find(key);
    if (member == object.end() || member->is_null())
        return std::optional<std::string>();
    if (!member->is_string())
        return kit::Error(std::string("\"") + key + "\" is not a text");
    return std::optional<std::string>(member->get<std::string>());
}

}

std::optional<std::string> CallMetadata::effectiveServiceName() const
{
    if (serviceName)
        return serviceName;
    if (appName
        && (audioInAndOutAssertionsHaveBeenRecordedSeparately
            || !RunningCallDetectorSettings::callDetectionRequiresSeparateAudioAssertions()))
        return appName;
    return std::nullopt;
}

std::optional<std::string> CallMetadata::callTitle() const
{
    auto name = effectiveServiceName();
    if (!name)
        return std::nullopt;
    auto title = kit::localizedFormat(
        kit::localized("%@ call", "Template for a time entry title based on a video call, e.g. 'Zoom Call'."), *name);
    if (meetingTitle)
        title += ": " + *meetingTitle;
    return title;
}

kit::Value::Bytes CallProperties::encodedJSON() const
{
    nlohmann::json metadataObject = nlohmann::json::object();
    if (metadata.serviceName)
        metadataObject[kServiceNameKey] = *metadata.serviceName;
    if (metadata.appName)
        metadataObject[kAppNameKey] = *metadata.appName;
    if (metadata.meetingTitle)
        metadataObject[kMeetingTitleKey] = *metadata.meetingTitle;
    metadataObject[kSeparateAssertionsKey] = metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately;

    nlohmann::json object = nlohmann::json::object();
    object[kStartedAtKey] = encodedDate(startedAt);
    object[kLastSeenKey] = encodedDate(lastSeen);
    object[kMetadataKey] = std::move(metadataObject);
    // Texts from other programs may hold broken UTF-8: replace it rather than fail.
    auto text = object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return kit::Value::Bytes(text.begin(), text.end());
}

kit::Result<CallProperties> CallProperties::decodeJSON(kit::Value::Bytes const& bytes)
{
    auto object = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (object.is_discarded() || !object.is_object())
        return kit::Error("the call record is not a JSON object");

    CallProperties properties;
    auto startedAt = decodedDate(object, kStartedAtKey);
    if (!startedAt)
        return startedAt.error();
    auto lastSeen = decodedDate(object, kLastSeenKey);
    if (!lastSeen)
        return lastSeen.error();
    properties.startedAt = *startedAt;
    properties.lastSeen = *lastSeen;

    auto metadata = object.find(kMetadataKey);
    if (metadata == object.end() || !metadata->is_object())
        return kit::Error("\"metadata\" is missing or not an object");
    auto separate = metadata->find(kSeparateAssertionsKey);
    if (separate == metadata->end() || !separate->is_boolean())
        return kit::Error(std::string("\"") + kSeparateAssertionsKey + "\" is missing or not a Bool");
    properties.metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately = separate->get<bool>();

    auto serviceName = decodedOptionalText(*metadata, kServiceNameKey);
    if (!serviceName)
        return serviceName.error();
    auto appName = decodedOptionalText(*metadata, kAppNameKey);
    if (!appName)
        return appName.error();
    auto meetingTitle = decodedOptionalText(*metadata, kMeetingTitleKey);
    if (!meetingTitle)
        return meetingTitle.error();
    properties.metadata.serviceName = std::move(*serviceName);
    properties.metadata.appName = std::move(*appName);
    properties.metadata.meetingTitle = std::move(*meetingTitle);
    return properties;
}

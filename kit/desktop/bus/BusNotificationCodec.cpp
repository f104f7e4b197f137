#include "kit/desktop/bus/BusNotificationCodec.h"

#include <fmt/format.h>

namespace kit {

bool isWellFormedUTF8(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size()) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            ++i;
            continue;
        }
        std::size_t length = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (byte >= 0xC2 && byte <= 0xDF) {
            length = 2;
        } else if (byte >= 0xE0 && byte <= 0xEF) {
            length = 3;
            if (byte == 0xE0)
                low = 0xA0;
            if (byte == 0xED)
                high = 0x9F;
        } else if (byte >= 0xF0 && byte <= 0xF4) {
            length = 4;
            if (byte == 0xF0)
                low = 0x90;
            if (byte == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            auto next = static_cast<unsigned char>(text[i + k]);
            if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF))
                return false;
        }
        i += length;
    }
    return true;
}

namespace {

bool isEmptyOrDictionary(Value const& value)
{
    return value.isNone() || value.is(Value::Type::Dictionary);
}

// The texts and the user info's JSON together, which is what the message's size comes to.
std::size_t payloadSize(std::string_view name, std::string_view object, std::string_view userInfo)
{
    return name.size() + object.size() + userInfo.size();
}

}

Result<BusNotificationCodec::Fields> BusNotificationCodec::encode(Notification const& notification)
{
    if (!isEmptyOrDictionary(notification.userInfo))
        return Error(fmt::format("the user info of \"{}\" is not a dictionary", escapedForMessage(notification.name)));
    Fields fields { notification.name, notification.object, toTaggedJSON(notification.userInfo) };
    if (payloadSize(fields.name, fields.object, fields.userInfo) > kMaximumMessageSize)
        return Error(fmt::format("\"{}\" is larger than {} bytes", escapedForMessage(notification.name), kMaximumMessageSize));
    if (!isWellFormedUTF8(fields.name) || !isWellFormedUTF8(fields.object))
        return Error(fmt::format("the name or object of \"{}\" is not UTF-8", escapedForMessage(notification.name)));
    return fields;
}

Result<Notification> BusNotificationCodec::decodeFields(std::string_view name, std::string_view object, std::string_view userInfo)
{
    if (payloadSize(name, object, userInfo) > kMaximumMessageSize)
        return Error(fmt::format("the notification is larger than {} bytes", kMaximumMessageSize));
    if (name.empty())
        return Error("the notification has no name");
    if (!isWellFormedUTF8(name) || !isWellFormedUTF8(object) || !isWellFormedUTF8(userInfo))
        return Error("the notification's texts are not UTF-8");
    auto decoded = fromTaggedJSON(userInfo);
    if (!decoded.ok())
        return Error(fmt::format("the user info of \"{}\" does not decode: {}", escapedForMessage(name), decoded.error().message));
    if (!isEmptyOrDictionary(decoded.value()))
        return Error(fmt::format("the user info of \"{}\" is not a dictionary", escapedForMessage(name)));
    return Notification { .name = std::string(name), .sender = nullptr, .userInfo = std::move(decoded).value(), .object = std::string(object) };
}

Result<Notification> BusNotificationCodec::decode(sd_bus_message* message)
{
    auto const* signature = sd_bus_message_get_signature(message, true);
    if (!signature || std::string_view(signature) != kSignature)
        return Error(fmt::format("the signature is \"{}\", not \"{}\"", escapedForMessage(signature ? signature : ""), kSignature));
    char const* texts[3] = { nullptr, nullptr, nullptr };
    if (sd_bus_message_read(message, kSignature, &texts[0], &texts[1], &texts[2]) < 0)
        return Error("the body does not read as three texts");
    return decodeFields(texts[0], texts[1], texts[2]);
}

}

#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <systemd/sd-bus.h>

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Result.h"

namespace kit {

// How a distributed notification travels on the session bus: one signal, on one object path and
// interface of ours, with three texts (the name, the object, the user info as tagged JSON, the
// form stored settings are written in). The decoder takes whatever another program sent and
// gives a notification only when every part is well formed; everything else is an error that
// says why, and nothing of it is delivered.
class BusNotificationCodec {
public:
    BusNotificationCodec() = delete;

    static constexpr auto kPath = "/info/quenfold/DistributedNotifications";
    static constexpr auto kInterface = "info.quenfold.DistributedNotifications";
    static constexpr auto kMember = "Notification";
    static constexpr auto kSignature = "sss";
    // A bigger message is refused unread, sent or received: no notification of ours comes near.
    static constexpr std::size_t kMaximumMessageSize = 1 << 20;

    // The three texts of a notification; fails for a user info that is neither a dictionary
    // nor empty, and for a message that would be bigger than kMaximumMessageSize.
    struct Fields {
        std::string name;
        std::string object;
        std::string userInfo;
    };
    static Result<Fields> encode(Notification const& notification);

    // The notification of three texts as they came off the bus.
    static Result<Notification> decodeFields(std::string_view name, std::string_view object, std::string_view userInfo);
    // The notification carried by a signal of ours: the signature, sizes and texts checked
    // before the user info is read.
    static Result<Notification> decode(sd_bus_message* message);
};

// Whether the bytes are well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isWellFormedUTF8(std::string_view text);

}

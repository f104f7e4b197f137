#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "kit/foundation/Value.h"

namespace kit {

// A four-character code of the platform ('GURL', '----') as its 32-bit number.
using FourCharCode = std::uint32_t;
constexpr FourCharCode fourCharCode(char const (&code)[5])
{
    return (FourCharCode(static_cast<unsigned char>(code[0])) << 24) | (FourCharCode(static_cast<unsigned char>(code[1])) << 16)
        | (FourCharCode(static_cast<unsigned char>(code[2])) << 8) | FourCharCode(static_cast<unsigned char>(code[3]));
}

constexpr FourCharCode kInternetEventClass = fourCharCode("GURL");
constexpr FourCharCode kGetURLEventID = fourCharCode("GURL");
constexpr FourCharCode kDirectObjectKeyword = fourCharCode("----");
// The status of an event that no handler took.
constexpr int kEventNotHandledError = -1708;

// A message from another program or the desktop to this one: an event class and identifier
// and parameters under keywords. The GetURL event carries the URL text as its direct object.
class AppleEvent {
public:
    AppleEvent(FourCharCode eventClass, FourCharCode eventID) : m_eventClass(eventClass), m_eventID(eventID) { }
    static AppleEvent getURL(std::string url);

    FourCharCode eventClass() const { return m_eventClass; }
    FourCharCode eventID() const { return m_eventID; }

    void setParameter(FourCharCode keyword, Value value) { m_parameters[keyword] = std::move(value); }
    std::optional<Value> parameter(FourCharCode keyword) const;
    std::optional<Value> directObject() const { return parameter(kDirectObjectKeyword); }

private:
    FourCharCode m_eventClass;
    FourCharCode m_eventID;
    std::map<FourCharCode, Value> m_parameters;
};

}

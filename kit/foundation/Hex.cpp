#include "kit/foundation/Hex.h"

namespace kit {

std::optional<std::uint8_t> hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return static_cast<std::uint8_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<std::uint8_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<std::uint8_t>(c - 'A' + 10);
    return std::nullopt;
}

std::optional<std::uint8_t> hexByteValue(char high, char low)
{
    auto h = hexDigitValue(high);
    auto l = hexDigitValue(low);
    if (!h || !l)
        return std::nullopt;
    return static_cast<std::uint8_t>(*h * 16 + *l);
}

void appendHexByte(std::string& out, std::uint8_t byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

}

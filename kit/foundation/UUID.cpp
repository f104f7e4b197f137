#include "kit/foundation/UUID.h"

#include <sys/random.h>

#include <cstring>
#include <random>

#include "kit/foundation/Hex.h"

namespace kit {

namespace {

void fillRandom(UUID::Bytes& bytes)
{
    std::size_t filled = 0;
    while (filled < bytes.size()) {
        auto got = getrandom(bytes.data() + filled, bytes.size() - filled, 0);
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    if (filled == bytes.size())
        return;
    // getrandom is missing or interrupted: the library's source of entropy does instead.
    std::random_device device;
    for (auto& byte : bytes)
        byte = static_cast<std::uint8_t>(device());
}

bool isDashPosition(std::size_t index)
{
    return index == 8 || index == 13 || index == 18 || index == 23;
}

}

UUID::UUID()
{
    fillRandom(m_bytes);
    m_bytes[6] = static_cast<std::uint8_t>((m_bytes[6] & 0x0F) | 0x40);
    m_bytes[8] = static_cast<std::uint8_t>((m_bytes[8] & 0x3F) | 0x80);
}

std::optional<UUID> UUID::parse(std::string_view text)
{
    if (text.size() != 36)
        return std::nullopt;
    Bytes bytes {};
    std::size_t byte = 0;
    for (std::size_t i = 0; i < text.size();) {
        if (isDashPosition(i)) {
            if (text[i] != '-')
                return std::nullopt;
            ++i;
            continue;
        }
        auto value = hexByteValue(text[i], text[i + 1]);
        if (!value)
            return std::nullopt;
        bytes[byte++] = *value;
        i += 2;
    }
    return UUID(bytes);
}

std::string UUID::uuidString() const
{
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < m_bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out += '-';
        appendHexByte(out, m_bytes[i]);
    }
    return out;
}

}

std::size_t std::hash<kit::UUID>::operator()(kit::UUID const& uuid) const noexcept
{
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    std::memcpy(&high, uuid.bytes().data(), 8);
    std::memcpy(&low, uuid.bytes().data() + 8, 8);
    return std::hash<std::uint64_t>()(high ^ (low * 0x9E3779B97F4A7C15ull));
}

#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// A universally unique identifier, as a value. `UUID()` makes a new random (version 4) one;
// uuidString() writes it in upper case, 8-4-4-4-12; parse() reads either case.
class UUID {
public:
    using Bytes = std::array<std::uint8_t, 16>;

    UUID();
    explicit constexpr UUID(Bytes bytes) : m_bytes(bytes) { }

    static std::optional<UUID> parse(std::string_view text);

    Bytes const& bytes() const { return m_bytes; }
    std::string uuidString() const;

    auto operator<=>(UUID const&) const = default;
    bool operator==(UUID const&) const = default;

private:
    Bytes m_bytes {};
};

}

template<>
struct std::hash<kit::UUID> {
    std::size_t operator()(kit::UUID const& uuid) const noexcept;
};

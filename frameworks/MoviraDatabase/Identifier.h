#pragma once

#include <compare>
#include <cstdint>
#include <functional>

// The stored identifier of one kind of entity: a 64-bit row id that cannot be mixed up with the
// identifier of another kind.
template<typename Entity>
struct Identifier {
    std::int64_t rawValue = 0;

    auto operator<=>(Identifier const&) const = default;
};

template<typename Entity>
struct std::hash<Identifier<Entity>> {
    std::size_t operator()(Identifier<Entity> const& identifier) const noexcept { return std::hash<std::int64_t> {}(identifier.rawValue); }
};

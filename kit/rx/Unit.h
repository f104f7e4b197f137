#pragma once

namespace kit::rx {

// The element of a stream that only says "something happened" (a window became key, a
// notification was posted).
struct Unit {
    constexpr bool operator==(Unit const&) const = default;
};

inline constexpr Unit unit {};

}

#pragma once

#include <type_traits>

namespace kit {

// Bit operators for the flag enumerations that carry the platform's raw values (modifier
// flags, style masks, collection behaviours). An enumeration opts in by specialising IsFlagEnum.
template<typename E>
struct IsFlagEnum : std::false_type { };

template<typename E>
concept FlagEnum = std::is_enum_v<E> && IsFlagEnum<E>::value;

template<FlagEnum E>
constexpr auto rawValue(E value)
{
    return static_cast<std::underlying_type_t<E>>(value);
}

template<FlagEnum E>
constexpr E operator|(E a, E b)
{
    return static_cast<E>(rawValue(a) | rawValue(b));
}

template<FlagEnum E>
constexpr E operator&(E a, E b)
{
    return static_cast<E>(rawValue(a) & rawValue(b));
}

template<FlagEnum E>
constexpr E operator^(E a, E b)
{
    return static_cast<E>(rawValue(a) ^ rawValue(b));
}

template<FlagEnum E>
constexpr E operator~(E a)
{
    return static_cast<E>(~rawValue(a));
}

template<FlagEnum E>
constexpr E& operator|=(E& a, E b)
{
    return a = a | b;
}

template<FlagEnum E>
constexpr E& operator&=(E& a, E b)
{
    return a = a & b;
}

// True when every bit of `flags` is set in `value`.
template<FlagEnum E>
constexpr bool hasFlags(E value, E flags)
{
    return (rawValue(value) & rawValue(flags)) == rawValue(flags);
}

// True when any bit of `flags` is set in `value`.
template<FlagEnum E>
constexpr bool hasAnyFlag(E value, E flags)
{
    return (rawValue(value) & rawValue(flags)) != 0;
}

}

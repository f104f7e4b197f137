#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace kit {

// The name of a runtime-visible action exactly as the system writes it ("startTask:",
// "validateMenuItem:"). Names are interned once per process, so comparing two selectors
// compares two pointers. The default selector is the null selector (no action).
class Selector {
public:
    constexpr Selector() = default;
    Selector(std::string_view name);
    Selector(char const* name) : Selector(std::string_view(name ? name : "")) { }
    Selector(std::string const& name) : Selector(std::string_view(name)) { }

    std::string const& name() const;
    bool isNull() const { return m_name == nullptr; }
    explicit operator bool() const { return m_name != nullptr; }

    bool operator==(Selector const& other) const { return m_name == other.m_name; }
    // Ordered by name, so that sorted lists of selectors read the same in every run.
    std::strong_ordering operator<=>(Selector const& other) const;

    std::size_t hash() const { return std::hash<void const*>()(m_name); }

private:
    std::string const* m_name = nullptr;
};

}

template<>
struct std::hash<kit::Selector> {
    std::size_t operator()(kit::Selector const& selector) const noexcept { return selector.hash(); }
};

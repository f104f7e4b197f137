#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The raw texts of an enumeration's known cases, in case order. Specialised beside each
// enumeration that is stored as text:
//   template<> struct StringEnumCases<Kind> { static constexpr std::pair<Kind, std::string_view> cases[] = {...}; };
template<typename E>
struct StringEnumCases;

// A stored enumeration that keeps values it does not know: a file written by a newer program
// (or by sync from one) may hold a case this program has never heard of, and reading and
// writing it back must not lose it.
template<typename E>
class ExtendableStringEnum {
public:
    ExtendableStringEnum(E known) : m_rawValue(rawValueOf(known)) { }

    static ExtendableStringEnum fromRawValue(std::string rawValue) { return ExtendableStringEnum(std::move(rawValue)); }

    std::string const& rawValue() const { return m_rawValue; }
    // The known case of this value, or none for a value of a newer program.
    std::optional<E> known() const
    {
        for (auto const& [value, raw] : StringEnumCases<E>::cases) {
            if (raw == m_rawValue)
                return value;
        }
        return std::nullopt;
    }

    bool operator==(ExtendableStringEnum const&) const = default;
    bool operator==(E known) const { return m_rawValue == rawValueOf(known); }

    static std::string rawValueOf(E known)
    {
        for (auto const& [value, raw] : StringEnumCases<E>::cases) {
            if (value == known)
                return std::string(raw);
        }
        return {};
    }

private:
    explicit ExtendableStringEnum(std::string rawValue) : m_rawValue(std::move(rawValue)) { }

    std::string m_rawValue;
};

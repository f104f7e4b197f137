#pragma once

#include <optional>
#include <string>
#include <utility>
#include <variant>

#include "kit/foundation/Fatal.h"

namespace kit {

// The error half of a Result: a message for people and an optional numeric code
// (an errno, an SQLite code, a platform status) for callers that branch on it.
struct Error {
    std::string message;
    int code = 0;

    Error() = default;
    explicit Error(std::string text, int errorCode = 0) : message(std::move(text)), code(errorCode) { }
};

// A value or an error. Construct from either; test with ok() or a bool conversion;
// value() on an error is a programming error.
template<typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : m_storage(std::in_place_index<0>, std::move(value)) { }
    Result(Error error) : m_storage(std::in_place_index<1>, std::move(error)) { }

    bool ok() const { return m_storage.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() &
    {
        KIT_ASSERT(ok(), "Result::value() called on an error");
        return std::get<0>(m_storage);
    }
    T const& value() const&
    {
        KIT_ASSERT(ok(), "Result::value() called on an error");
        return std::get<0>(m_storage);
    }
    T&& value() &&
    {
        KIT_ASSERT(ok(), "Result::value() called on an error");
        return std::get<0>(std::move(m_storage));
    }
    T valueOr(T fallback) const { return ok() ? std::get<0>(m_storage) : std::move(fallback); }

    Error const& error() const
    {
        KIT_ASSERT(!ok(), "Result::error() called on a value");
        return std::get<1>(m_storage);
    }

    T* operator->() { return &value(); }
    T const* operator->() const { return &value(); }
    T& operator*() & { return value(); }
    T const& operator*() const& { return value(); }

    std::optional<T> toOptional() const { return ok() ? std::optional<T>(std::get<0>(m_storage)) : std::nullopt; }

private:
    std::variant<T, Error> m_storage;
};

template<>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Error error) : m_error(std::move(error)) { }

    bool ok() const { return !m_error.has_value(); }
    explicit operator bool() const { return ok(); }
    Error const& error() const
    {
        KIT_ASSERT(!ok(), "Result::error() called on a success");
        return *m_error;
    }

private:
    std::optional<Error> m_error;
};

using Status = Result<void>;

}

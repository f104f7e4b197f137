#pragma once

#include <string>

#include "kit/foundation/Value.h"

namespace bus_testing {

// The tagged JSON of a value on one line, as the peer prints it.
inline std::string oneLineJSON(kit::Value const& value)
{
    std::string line;
    for (char c : kit::toTaggedJSON(value))
        line += c == '\n' ? std::string("\\n") : std::string(1, c);
    return line;
}

// A user info holding every kind of value a notification can carry across programs.
inline kit::Value richUserInfo()
{
    using kit::Value;
    return Value(Value::Dictionary {
        { "text", Value("Zürich – 東京 \"quoted\"") },
        { "integer", Value(-9007199254740993LL) },
        { "real", Value(2.5e-7) },
        { "flag", Value(true) },
        { "date", Value(kit::Date(1797843600.25)) },
        { "data", Value(Value::Bytes { 0, 1, 0xFE, 0xFF }) },
        { "array", Value(Value::Array { Value(1), Value("two"), Value(Value::Array {}) }) },
        { "dictionary", Value(Value::Dictionary { { "nested", Value(Value::Dictionary { { "deep", Value(false) } }) } }) },
    });
}

}

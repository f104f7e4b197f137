#pragma once

#include <concepts>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "kit/foundation/Date.h"
#include "kit/foundation/Geometry.h"

namespace kit {

// An object of another layer carried inside a Value (an accessibility element, say).
// Two such values are equal when isEqualTo says so.
class ValueObject {
public:
    virtual ~ValueObject() = default;
    virtual bool isEqualTo(ValueObject const& other) const = 0;
    virtual std::string description() const = 0;
};

// The plist-like tagged value shared by user defaults, the accessibility interface, the
// window list, power assertions and notification user info. Bool is its own type and never
// a number. Typed accessors give none for another type, except that asDouble also reads an
// integer (both are numbers), while asInteger reads only integers.
class Value {
public:
    enum class Type { None, Bool, Integer, Double, Text, Data, Date, Array, Dictionary, Point, Size, Rect, Range, URL, Object };

    using Array = std::vector<Value>;
    using Dictionary = std::map<std::string, Value>;
    using Bytes = std::vector<std::uint8_t>;

    struct URLText {
        std::string text;
        bool operator==(URLText const&) const = default;
    };

    Value() = default;
    Value(std::nullopt_t) { }
    Value(bool b) : m_storage(b) { }
    template<std::integral I>
        requires(!std::same_as<I, bool> && !std::same_as<I, char>)
    Value(I i) : m_storage(static_cast<long long>(i)) { }
    Value(double d) : m_storage(d) { }
    Value(char const* text) : m_storage(std::string(text)) { }
    Value(std::string text) : m_storage(std::move(text)) { }
    Value(std::string_view text) : m_storage(std::string(text)) { }
    Value(Bytes bytes) : m_storage(std::move(bytes)) { }
    Value(kit::Date date) : m_storage(date) { }
    Value(Array array) : m_storage(std::move(array)) { }
    Value(Dictionary dictionary) : m_storage(std::move(dictionary)) { }
    Value(Point p) : m_storage(p) { }
    Value(Size s) : m_storage(s) { }
    Value(Rect r) : m_storage(r) { }
    Value(Range r) : m_storage(r) { }
    Value(URLText url) : m_storage(std::move(url)) { }
    Value(std::shared_ptr<ValueObject const> object);

    static Value url(std::string absoluteText) { return Value(URLText { std::move(absoluteText) }); }
    static Value object(std::shared_ptr<ValueObject const> object) { return Value(std::move(object)); }

    Type type() const { return static_cast<Type>(m_storage.index()); }
    bool isNone() const { return type() == Type::None; }
    bool is(Type t) const { return type() == t; }
    bool isNumber() const { return type() == Type::Integer || type() == Type::Double; }

    std::optional<bool> asBool() const;
    std::optional<long long> asInteger() const;
    std::optional<double> asDouble() const;
    std::optional<std::string> asText() const;
    std::optional<Bytes> asData() const;
    std::optional<kit::Date> asDate() const;
    std::optional<Point> asPoint() const;
    std::optional<Size> asSize() const;
    std::optional<Rect> asRect() const;
    std::optional<Range> asRange() const;
    std::optional<std::string> asURLText() const;
    std::shared_ptr<ValueObject const> asObject() const;
    template<typename T>
    std::shared_ptr<T const> asObjectOf() const { return std::dynamic_pointer_cast<T const>(asObject()); }

    // Pointers into the value, or null for another type; for reading large containers without a copy.
    Array const* arrayPointer() const { return std::get_if<Array>(&m_storage); }
    Dictionary const* dictionaryPointer() const { return std::get_if<Dictionary>(&m_storage); }
    std::string const* textPointer() const { return std::get_if<std::string>(&m_storage); }
    Array* mutableArray() { return std::get_if<Array>(&m_storage); }
    Dictionary* mutableDictionary() { return std::get_if<Dictionary>(&m_storage); }
    std::optional<Array> asArray() const;
    std::optional<Dictionary> asDictionary() const;

    // Dictionary lookup; none when this is not a dictionary or has no such key.
    Value const& operator[](std::string const& key) const;
    // Array element; none when out of range or not an array.
    Value const& operator[](std::size_t index) const;
    // Number of items of an array or dictionary, or characters (bytes) of a text; 0 otherwise.
    std::size_t count() const;

    bool operator==(Value const& other) const;

    // A readable one-line form for logs, dumps and test failures.
    std::string description() const;
    static char const* typeName(Type t);

private:
    using ObjectRef = std::shared_ptr<ValueObject const>;
    std::variant<std::monostate, bool, long long, double, std::string, Bytes, kit::Date, Array, Dictionary, Point, Size,
        Rect, Range, URLText, ObjectRef>
        m_storage;
};

// Converts to and from JSON text with a tag for every type JSON cannot tell apart
// (data, dates, geometry, URLs): {"$date": seconds}, {"$data": "base64"}, ... Objects
// are written as their description and read back as text. Used for stored settings.
std::string toTaggedJSON(Value const& value);
struct Error;
template<typename T>
class Result;
Result<Value> fromTaggedJSON(std::string_view json);

// JSON of outside origin nested deeper than this is refused before it is read: every reader of
// such a document recurses once a level, and no real file comes near.
constexpr std::size_t kJSONNestingLimit = 512;
// The byte offset of the first bracket that opens a level beyond `limit`, if one does. A linear
// scan of the text that keeps no stack, so it is safe on any input.
std::optional<std::size_t> jsonNestingBeyond(std::string_view json, std::size_t limit = kJSONNestingLimit);
// "line 3, column 7" for a byte offset, counting characters rather than bytes.
std::string jsonPosition(std::string_view json, std::size_t byte);
// Parses JSON; a failure gives the parser's whole message with its place as a line and column,
// every undecodable byte escaped.
Result<nlohmann::json> parseJSON(std::string_view json);
// Outside text made safe to print: control characters and bytes that are not well-formed UTF-8
// become \xNN; well-formed characters stay as they are.
std::string escapedForMessage(std::string_view text);

std::string base64Encode(Value::Bytes const& bytes);
std::optional<Value::Bytes> base64Decode(std::string_view text);

}

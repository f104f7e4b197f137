#include "kit/foundation/Value.h"

#include <cmath>
#include <sstream>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "kit/foundation/Result.h"

namespace kit {

namespace {

Value const& noneValue()
{
    static Value const none;
    return none;
}

template<typename T, typename Storage>
std::optional<T> getAs(Storage const& storage)
{
    if (auto p = std::get_if<T>(&storage))
        return *p;
    return std::nullopt;
}

std::string formatDouble(double d)
{
    std::ostringstream out;
    out.precision(15);
    out << d;
    return out.str();
}

}

Value::Value(std::shared_ptr<ValueObject const> object)
{
    if (object)
        m_storage = std::move(object);
}

std::optional<bool> Value::asBool() const { return getAs<bool>(m_storage); }
std::optional<long long> Value::asInteger() const { return getAs<long long>(m_storage); }

std::optional<double> Value::asDouble() const
{
    if (auto i = std::get_if<long long>(&m_storage))
        return static_cast<double>(*i);
    return getAs<double>(m_storage);
}

std::optional<std::string> Value::asText() const { return getAs<std::string>(m_storage); }
std::optional<Value::Bytes> Value::asData() const { return getAs<Bytes>(m_storage); }
std::optional<kit::Date> Value::asDate() const { return getAs<kit::Date>(m_storage); }
std::optional<Point> Value::asPoint() const { return getAs<Point>(m_storage); }
std::optional<Size> Value::asSize() const { return getAs<Size>(m_storage); }
std::optional<Rect> Value::asRect() const { return getAs<Rect>(m_storage); }
std::optional<Range> Value::asRange() const { return getAs<Range>(m_storage); }
std::optional<Value::Array> Value::asArray() const { return getAs<Array>(m_storage); }
std::optional<Value::Dictionary> Value::asDictionary() const { return getAs<Dictionary>(m_storage); }

std::optional<std::string> Value::asURLText() const
{
    if (auto u = std::get_if<URLText>(&m_storage))
        return u->text;
    return std::nullopt;
}

std::shared_ptr<ValueObject const> Value::asObject() const
{
    if (auto o = std::get_if<ObjectRef>(&m_storage))
        return *o;
    return nullptr;
}

Value const& Value::operator[](std::string const& key) const
{
    auto dictionary = dictionaryPointer();
    if (!dictionary)
        return noneValue();
    auto it = dictionary->find(key);
    return it == dictionary->end() ? noneValue() : it->second;
}

Value const& Value::operator[](std::size_t index) const
{
    auto array = arrayPointer();
    if (!array || index >= array->size())
        return noneValue();
    return (*array)[index];
}

std::size_t Value::count() const
{
    if (auto a = arrayPointer())
        return a->size();
    if (auto d = dictionaryPointer())
        return d->size();
    if (auto t = textPointer())
        return t->size();
    return 0;
}

bool Value::operator==(Value const& other) const
{
    if (m_storage.index() != other.m_storage.index())
        return false;
    if (type() == Type::Object) {
        auto a = asObject();
        auto b = other.asObject();
        return a == b || (a && b && a->isEqualTo(*b));
    }
    return m_storage == other.m_storage;
}

char const* Value::typeName(Type t)
{
    switch (t) {
    case Type::None: return "none";
    case Type::Bool: return "Bool";
    case Type::Integer: return "integer";
    case Type::Double: return "double";
    case Type::Text: return "text";
    case Type::Data: return "data";
    case Type::Date: return "date";
    case Type::Array: return "array";
    case Type::Dictionary: return "dictionary";
    case Type::Point: return "point";
    case Type::Size: return "size";
    case Type::Rect: return "rectangle";
    case Type::Range: return "range";
    case Type::URL: return "URL";
    case Type::Object: return "object";
    }
    return "?";
}

std::string Value::description() const
{
    switch (type()) {
    case Type::None: return "none";
    case Type::Bool: return *asBool() ? "true" : "false";
    case Type::Integer: return std::to_string(*asInteger());
    case Type::Double: return formatDouble(*asDouble());
    case Type::Text: return "\"" + *textPointer() + "\"";
    case Type::Data: return "<" + std::to_string(asData()->size()) + " bytes>";
    case Type::Date: return asDate()->iso8601();
    case Type::Point: {
        auto p = *asPoint();
        return "{x: " + formatDouble(p.x) + ", y: " + formatDouble(p.y) + "}";
    }
    case Type::Size: {
        auto s = *asSize();
        return "{w: " + formatDouble(s.width) + ", h: " + formatDouble(s.height) + "}";
    }
    case Type::Rect: {
        auto r = *asRect();
        return "{x: " + formatDouble(r.origin.x) + ", y: " + formatDouble(r.origin.y) + ", w: " + formatDouble(r.size.width)
            + ", h: " + formatDouble(r.size.height) + "}";
    }
    case Type::Range: {
        auto r = *asRange();
        return "{location: " + std::to_string(r.location) + ", length: " + std::to_string(r.length) + "}";
    }
    case Type::URL: return "<" + *asURLText() + ">";
    case Type::Object: return asObject()->description();
    case Type::Array: {
        std::string out = "[";
        bool first = true;
        for (auto const& item : *arrayPointer()) {
            out += (first ? "" : ", ") + item.description();
            first = false;
        }
        return out + "]";
    }
    case Type::Dictionary: {
        std::string out = "{";
        bool first = true;
        for (auto const& [key, item] : *dictionaryPointer()) {
            out += (first ? "" : ", ") + key + ": " + item.description();
            first = false;
        }
        return out + "}";
    }
    }
    return "?";
}

// MARK: - Base64

namespace {
constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
}

std::string base64Encode(Value::Bytes const& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        unsigned n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += kBase64Alphabet[n & 63];
    }
    if (i + 1 == bytes.size()) {
        unsigned n = bytes[i] << 16;
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += "==";
    } else if (i + 2 == bytes.size()) {
        unsigned n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += kBase64Alphabet[(n >> 18) & 63];
        out += kBase64Alphabet[(n >> 12) & 63];
        out += kBase64Alphabet[(n >> 6) & 63];
        out += '=';
    }
    return out;
}

std::optional<Value::Bytes> base64Decode(std::string_view text)
{
    auto decode = [](char c) -> int {
        if (c >= 'A' && c <= 'Z') return c - 'A';
        if (c >= 'a' && c <= 'z') return c - 'a' + 26;
        if (c >= '0' && c <= '9') return c - '0' + 52;
        if (c == '+') return 62;
        if (c == '/') return 63;
        return -1;
    };
    while (!text.empty() && text.back() == '=')
        text.remove_suffix(1);
    Value::Bytes out;
    unsigned buffer = 0;
    int bits = 0;
    for (char c : text) {
        int d = decode(c);
        if (d < 0)
            return std::nullopt;
        buffer = (buffer << 6) | static_cast<unsigned>(d);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((buffer >> bits) & 0xFF));
        }
    }
    if (bits >= 6)
        return std::nullopt;
    return out;
}

// MARK: - Tagged JSON

namespace {

using nlohmann::json;

json toJSON(Value const& value)
{
    using T = Value::Type;
    switch (value.type()) {
    case T::None: return nullptr;
    case T::Bool: return *value.asBool();
    case T::Integer: return *value.asInteger();
    case T::Double: {
        double d = *value.asDouble();
        if (!std::isfinite(d))
            return json { { "$double", formatDouble(d) } };
        return json { { "$double", d } };
    }
    case T::Text: return *value.textPointer();
    case T::Data: return json { { "$data", base64Encode(*value.asData()) } };
    case T::Date: return json { { "$date", value.asDate()->timeIntervalSince1970() } };
    case T::Point: return json { { "$point", { value.asPoint()->x, value.asPoint()->y } } };
    case T::Size: return json { { "$size", { value.asSize()->width, value.asSize()->height } } };
    case T::Rect: {
        auto r = *value.asRect();
        return json { { "$rect", { r.origin.x, r.origin.y, r.size.width, r.size.height } } };
    }
    case T::Range: return json { { "$range", { value.asRange()->location, value.asRange()->length } } };
    case T::URL: return json { { "$url", *value.asURLText() } };
    case T::Object: return value.asObject()->description();
    case T::Array: {
        json out = json::array();
        for (auto const& item : *value.arrayPointer())
            out.push_back(toJSON(item));
        return out;
    }
    case T::Dictionary: {
        json out = json::object();
        for (auto const& [key, item] : *value.dictionaryPointer())
            out[key] = toJSON(item);
        // A lone key that looks like a tag would be read back as that tag: wrap it.
        auto const& dictionary = *value.dictionaryPointer();
        if (dictionary.size() == 1 && dictionary.begin()->first.starts_with('$'))
            return json { { "$dict", std::move(out) } };
        return out;
    }
    }
    return nullptr;
}

std::optional<std::vector<double>> numbers(json const& j, std::size_t count)
{
    if (!j.is_array() || j.size() != count)
        return std::nullopt;
    std::vector<double> out;
    for (auto const& n : j) {
        if (!n.is_number())
            return std::nullopt;
        out.push_back(n.get<double>());
    }
    return out;
}

// The length of the well-formed UTF-8 sequence that `text` starts with, or 0 when it starts
// with a byte that is not one (a stray continuation, an overlong form, a surrogate, a cut end).
std::size_t utf8SequenceLength(std::string_view text)
{
    auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    auto lead = byte(0);
    std::size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead <= 0xDF ? 2 : 0;
    if (lead >= 0xF5)
        length = 0;
    if (length == 0 || text.size() < length)
        return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80)
            return 0;
    }
    auto second = byte(1);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90)
        || (lead == 0xF4 && second > 0x8F))
        return 0;
    return length;
}

// Converts a parsed document, keeping the path to the value at hand as a stack of segments
// that becomes text only for an error, so that deep documents cost linear time.
class TaggedReader {
public:
    Result<Value> read(json const& j)
    {
        if (m_segments.size() > kJSONNestingLimit)
            return fail("nested more than " + std::to_string(kJSONNestingLimit) + " levels deep");
        switch (j.type()) {
        case json::value_t::null: return Value();
        case json::value_t::boolean: return Value(j.get<bool>());
        case json::value_t::number_integer: return Value(j.get<long long>());
        case json::value_t::number_unsigned: {
            auto u = j.get<unsigned long long>();
            if (u > static_cast<unsigned long long>(std::numeric_limits<long long>::max()))
                return Value(static_cast<double>(u));
            return Value(static_cast<long long>(u));
        }
        case json::value_t::number_float: return Value(j.get<double>());
        case json::value_t::string: return Value(j.get<std::string>());
        case json::value_t::array: {
            Value::Array out;
            out.reserve(j.size());
            for (std::size_t i = 0; i < j.size(); ++i) {
                auto item = readChild(j[i], "[" + std::to_string(i) + "]");
                if (!item)
                    return item.error();
                out.push_back(std::move(item.value()));
            }
            return Value(std::move(out));
        }
        case json::value_t::object: {
            if (j.size() == 1 && j.begin().key().starts_with('$'))
                return readTagged(j.begin().key(), j.begin().value());
            return readDictionary(j);
        }
        default: return fail("unsupported JSON value");
        }
    }

private:
    Error fail(std::string const& what) const
    {
        std::string where = "$";
        for (auto const& segment : m_segments)
            where += segment;
        return Error(where + ": " + what);
    }

    Result<Value> readChild(json const& j, std::string segment)
    {
        m_segments.push_back(std::move(segment));
        auto item = read(j);
        m_segments.pop_back();
        return item;
    }

    Result<Value> readDictionary(json const& j)
    {
        Value::Dictionary out;
        for (auto const& [key, item] : j.items()) {
            auto converted = readChild(item, "." + key);
            if (!converted)
                return converted.error();
            out.emplace(key, std::move(converted.value()));
        }
        return Value(std::move(out));
    }

    Result<Value> readTagged(std::string const& tag, json const& body)
    {
        if (tag == "$dict") {
            if (!body.is_object())
                return fail("\"$dict\" needs an object");
            return readDictionary(body);
        }
        if (tag == "$double") {
            if (body.is_number())
                return Value(body.get<double>());
            if (body.is_string()) {
                auto s = body.get<std::string>();
                if (s == "inf") return Value(std::numeric_limits<double>::infinity());
                if (s == "-inf") return Value(-std::numeric_limits<double>::infinity());
                if (s == "nan") return Value(std::numeric_limits<double>::quiet_NaN());
            }
            return fail("\"$double\" needs a number");
        }
        if (tag == "$data") {
            if (!body.is_string())
                return fail("\"$data\" needs base64 text");
            auto bytes = base64Decode(body.get<std::string>());
            if (!bytes)
                return fail("\"$data\" is not valid base64");
            return Value(std::move(*bytes));
        }
        if (tag == "$date") {
            if (!body.is_number())
                return fail("\"$date\" needs seconds since 1970");
            return Value(kit::Date(body.get<double>()));
        }
        if (tag == "$url") {
            if (!body.is_string())
                return fail("\"$url\" needs text");
            return Value::url(body.get<std::string>());
        }
        if (tag == "$point" || tag == "$size" || tag == "$rect" || tag == "$range") {
            auto n = numbers(body, tag == "$rect" ? 4 : 2);
            if (!n)
                return fail("\"" + tag + "\" needs " + (tag == "$rect" ? "4" : "2") + " numbers");
            auto const& v = *n;
            if (tag == "$point") return Value(Point { v[0], v[1] });
            if (tag == "$size") return Value(Size { v[0], v[1] });
            if (tag == "$rect") return Value(Rect { v[0], v[1], v[2], v[3] });
            // A range's ends become whole numbers; one past what they can hold is no range.
            auto fitsLongLong = [](double d) { return d >= -0x1p63 && d < 0x1p63; };
            if (!fitsLongLong(v[0]) || !fitsLongLong(v[1]))
                return fail("\"$range\" needs 2 numbers that fit a whole number");
            return Value(Range { static_cast<long long>(v[0]), static_cast<long long>(v[1]) });
        }
        // Any other key with a dollar sign is a plain one-key dictionary.
        Value::Dictionary out;
        auto converted = readChild(body, "." + tag);
        if (!converted)
            return converted.error();
        out.emplace(tag, std::move(converted.value()));
        return Value(std::move(out));
    }

    std::vector<std::string> m_segments;
};


}

std::string toTaggedJSON(Value const& value)
{
    return toJSON(value).dump(2, ' ', false, json::error_handler_t::replace);
}

Result<Value> fromTaggedJSON(std::string_view text)
{
    if (auto beyond = jsonNestingBeyond(text))
        return Error(fmt::format("{}: nested more than {} levels deep", jsonPosition(text, *beyond), kJSONNestingLimit));
    auto parsed = parseJSON(text);
    if (!parsed)
        return Error("not valid JSON: " + parsed.error().message);
    return TaggedReader().read(parsed.value());
}

std::optional<std::size_t> jsonNestingBeyond(std::string_view text, std::size_t limit)
{
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"': inString = true; break;
        case '[':
        case '{':
            if (++depth > limit)
                return i;
            break;
        case ']':
        case '}':
            if (depth > 0)
                --depth;
            break;
        default: break;
        }
    }
    return std::nullopt;
}

std::string jsonPosition(std::string_view text, std::size_t byte)
{
    std::size_t line = 1;
    std::size_t column = 1;
    for (std::size_t i = 0; i < byte && i < text.size(); ++i) {
        // A character takes one column however many bytes it has.
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            ++column;
        }
    }
    return fmt::format("line {}, column {}", line, column);
}

std::string escapedForMessage(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    auto escape = [&out](unsigned char byte) { out += fmt::format("\\x{:02X}", byte); };
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 || byte == 0x7F)
                escape(byte);
            else
                out += static_cast<char>(byte);
            ++i;
            continue;
        }
        auto length = utf8SequenceLength(text.substr(i));
        if (length == 0) {
            escape(byte);
            ++i;
            continue;
        }
        out.append(text.substr(i, length));
        i += length;
    }
    return out;
}

Result<nlohmann::json> parseJSON(std::string_view text)
{
    nlohmann::json parsed;
    try {
        parsed = nlohmann::json::parse(text);
    } catch (nlohmann::json::parse_error const& error) {
        // The parser's position is a byte offset; people want a line and a column, and the
        // parser's own text after its "[json.exception...] parse error at ...:" prefix.
        std::string what = error.what();
        if (auto prefix = what.find("parse error"); prefix != std::string::npos) {
            auto colon = what.find(": ", prefix);
            what = colon == std::string::npos ? what.substr(prefix) : what.substr(colon + 2);
        }
        return Error(fmt::format("{}: {}", jsonPosition(text, error.byte == 0 ? 0 : error.byte - 1), escapedForMessage(what)));
    } catch (nlohmann::json::exception const& error) {
        // A number beyond the range of a double, say; the parser gives no position for it.
        std::string what = error.what();
        if (auto prefix = what.find("] "); prefix != std::string::npos)
            what = what.substr(prefix + 2);
        return Error(escapedForMessage(what));
    }
    return parsed;
}

}

#include "frameworks/MoviraDatabase/EntityRows.h"

#include <nlohmann/json.hpp>

#include "frameworks/MoviraDatabase/DatabaseReader.h"

namespace EntityRows {

Application application(SQLiteRow const& row, int first)
{
    Application value;
    value.id = row.integer(first);
    value.bundleIdentifier = row.optionalText(first + 1);
    value.executable = row.optionalText(first + 2);
    value.title = row.optionalText(first + 3);
    return value;
}

Device device(SQLiteRow const& row, int first)
{
    Device value;
    value.id = row.integer(first);
    value.identifier = row.text(first + 1);
    value.name = row.text(first + 2);
    return value;
}

AppActivity appActivity(SQLiteRow const& row, int first)
{
    AppActivity value;
    value.id = row.integer(first);
    value.start = row.date(first + 1);
    value.end = row.date(first + 2);
    value.applicationID = row.integer(first + 3);
    value.windowTitle = row.optionalText(first + 4);
    value.documentPath = row.optionalText(first + 5);
    value.documentTitle = row.optionalText(first + 6);
    value.url = row.optionalText(first + 7);
    value.pathComponents = decodePathComponents(row.text(first + 8));
    value.isPrivate = row.boolean(first + 9);
    value.isFullscreen = row.boolean(first + 10);
    value.deviceID = row.optionalInteger(first + 11);
    value.projectID = row.optionalInteger(first + 12);
    return value;
}

TaskActivity taskActivity(SQLiteRow const& row, int first)
{
    TaskActivity value;
    value.id = row.integer(first);
    value.start = row.date(first + 1);
    value.end = row.date(first + 2);
    value.title = row.optionalText(first + 3);
    value.notes = row.optionalText(first + 4);
    value.projectID = row.optionalInteger(first + 5);
    if (auto source = row.optionalText(first + 6))
        value.provenance.suggestionSource = ExtendableStringEnum<TaskActivity::SuggestionSource>::fromRawValue(*source);
    value.provenance.meetingApp = row.optionalText(first + 7);
    value.provenance.meetingService = row.optionalText(first + 8);
    value.provenance.meetingTitle = row.optionalText(first + 9);
    value.provenance.calendarTitle = row.optionalText(first + 10);
    value.deletedDate = row.optionalDate(first + 11);
    return value;
}

Project project(SQLiteRow const& row, int first)
{
    Project value;
    value.id = row.integer(first);
    value.parentID = row.optionalInteger(first + 1);
    value.order = row.integer(first + 2);
    value.title = row.text(first + 3);
    value.color = row.optionalText(first + 4);
    value.productivityScore = row.real(first + 5);
    value.isArchived = row.boolean(first + 6);
    value.isSample = row.boolean(first + 7);
    value.membershipID = row.optionalInteger(first + 8);
    value.predicate = row.optionalText(first + 9);
    value.ruleListPosition = row.integer(first + 10);
    value.propertyBag = decodePropertyBag(row.text(first + 11));
    return value;
}

Filter filter(SQLiteRow const& row, int first)
{
    Filter value;
    value.id = row.integer(first);
    value.title = row.text(first + 1);
    value.predicate = row.optionalText(first + 2);
    value.order = row.integer(first + 3);
    value.isSample = row.boolean(first + 4);
    value.propertyBag = decodePropertyBag(row.text(first + 5));
    return value;
}

std::string encodePropertyBag(PropertyBag const& bag)
{
    auto object = nlohmann::ordered_json::object();
    for (auto const& [field, value] : bag)
        object[field] = value;
    return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

PropertyBag decodePropertyBag(std::string const& json)
{
    auto parsed = nlohmann::ordered_json::parse(json, nullptr, false);
    PropertyBag bag;
    if (!parsed.is_object())
        return bag;
    for (auto const& [field, value] : parsed.items()) {
        if (value.is_string())
            bag.emplace_back(field, value.get<std::string>());
    }
    return bag;
}

kit::Result<std::int64_t> countOf(DatabaseReader const& db, std::string_view sql, std::initializer_list<SQLValue> bindings)
{
    std::int64_t value = 0;
    auto status = db.read([&](SQLiteConnection& connection) -> kit::Status {
        auto counted = connection.queryInteger(sql, bindings);
        if (!counted)
            return counted.error();
        value = counted->value_or(0);
        return {};
    });
    if (!status)
        return status.error();
    return value;
}

namespace {

// The length of the well-formed UTF-8 sequence at the start of `text`, or 0 when it is not one.
std::size_t validSequenceLength(std::string_view text)
{
    auto byte = [&](std::size_t index) { return static_cast<unsigned char>(text[index]); };
    auto isContinuation = [&](std::size_t index) { return index < text.size() && (byte(index) & 0xC0) == 0x80; };
    unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return isContinuation(1) ? 2 : 0;
    if (lead >= 0xE0 && lead <= 0xEF) {
        if (text.size() < 2)
            return 0;
        // No overlong forms and no surrogates.
        unsigned char second = byte(1);
        bool secondOK = lead == 0xE0 ? second >= 0xA0 && second <= 0xBF : lead == 0xED ? second >= 0x80 && second <= 0x9F : isContinuation(1);
        return secondOK && isContinuation(2) ? 3 : 0;
    }
    if (lead >= 0xF0 && lead <= 0xF4) {
        if (text.size() < 2)
            return 0;
        unsigned char second = byte(1);
        bool secondOK = lead == 0xF0 ? second >= 0x90 && second <= 0xBF : lead == 0xF4 ? second >= 0x80 && second <= 0x8F : isContinuation(1);
        return secondOK && isContinuation(2) && isContinuation(3) ? 4 : 0;
    }
    return 0;
}

void appendJSONString(std::string& out, std::string_view text)
{
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (std::size_t index = 0; index < text.size();) {
        auto c = static_cast<unsigned char>(text[index]);
        if (c >= 0x80) {
            auto length = validSequenceLength(text.substr(index));
            if (length == 0) {
                out += "\xEF\xBF\xBD";
                ++index;
            } else {
                out.append(text.substr(index, length));
                index += length;
            }
            continue;
        }
        ++index;
        switch (c) {
        case '"': out += "\\\""; continue;
        case '\\': out += "\\\\"; continue;
        case '\b': out += "\\b"; continue;
        case '\f': out += "\\f"; continue;
        case '\n': out += "\\n"; continue;
        case '\r': out += "\\r"; continue;
        case '\t': out += "\\t"; continue;
        default: break;
        }
        if (c < 0x20) {
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
            continue;
        }
        out += static_cast<char>(c);
    }
    out += '"';
}

}

std::string encodePathComponents(std::vector<std::string> const& components)
{
    // Written directly, not through a JSON document: the writer encodes every row it stores.
    // Invalid UTF-8 in a component (a window title read from another program) is replaced
    // rather than refused: the activity is still worth keeping.
    if (components.empty())
        return "[]";
    std::string out;
    std::size_t size = 2;
    for (auto const& component : components)
        size += component.size() + 3;
    out.reserve(size);
    out += '[';
    for (auto const& component : components) {
        if (out.size() > 1)
            out += ',';
        appendJSONString(out, component);
    }
    out += ']';
    return out;
}

std::vector<std::string> decodePathComponents(std::string const& json)
{
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    std::vector<std::string> components;
    if (!parsed.is_array())
        return components;
    for (auto const& element : parsed) {
        if (element.is_string())
            components.push_back(element.get<std::string>());
    }
    return components;
}

std::string encodeIDList(std::vector<std::int64_t> const& ids)
{
    std::string list = "[";
    for (auto id : ids) {
        if (list.size() > 1)
            list += ',';
        list += std::to_string(id);
    }
    list += ']';
    return list;
}

}

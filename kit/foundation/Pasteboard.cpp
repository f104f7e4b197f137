#include "kit/foundation/Pasteboard.h"

#include <unicode/ustring.h>

#include <algorithm>
#include <map>

#include "kit/foundation/Result.h"

namespace kit {

namespace {

std::mutex g_mutex;
std::map<std::string, std::shared_ptr<Pasteboard>> g_pasteboards;

bool isValidUtf8(std::string_view text)
{
    // Preflighting the conversion to UTF-16 checks the text without copying it.
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, text.data(), static_cast<int32_t>(text.size()), &status);
    return U_SUCCESS(status) || status == U_BUFFER_OVERFLOW_ERROR;
}

Value::Bytes bytesOf(std::string_view text)
{
    return Value::Bytes(text.begin(), text.end());
}

}

void PasteboardItem::set(std::string type, Representation representation)
{
    for (auto& [existing, value] : m_representations) {
        if (existing == type) {
            value = std::move(representation);
            return;
        }
    }
    m_representations.emplace_back(std::move(type), std::move(representation));
}

void PasteboardItem::setData(Value::Bytes data, std::string type)
{
    set(std::move(type), std::move(data));
}

void PasteboardItem::setString(std::string text, std::string type)
{
    set(std::move(type), std::move(text));
}

void PasteboardItem::setPropertyList(Value value, std::string type)
{
    set(std::move(type), std::move(value));
}

std::vector<std::string> PasteboardItem::types() const
{
    std::vector<std::string> types;
    for (auto const& [type, _] : m_representations)
        types.push_back(type);
    return types;
}

bool PasteboardItem::hasType(std::string_view type) const
{
    return find(type) != nullptr;
}

PasteboardItem::Representation const* PasteboardItem::find(std::string_view type) const
{
    for (auto const& [existing, value] : m_representations) {
        if (existing == type)
            return &value;
    }
    return nullptr;
}

std::optional<Value::Bytes> PasteboardItem::dataForType(std::string_view type) const
{
    auto representation = find(type);
    if (!representation)
        return std::nullopt;
    if (auto data = std::get_if<Value::Bytes>(representation))
        return *data;
    if (auto text = std::get_if<std::string>(representation))
        return bytesOf(*text);
    return bytesOf(toTaggedJSON(std::get<Value>(*representation)));
}

std::optional<std::string> PasteboardItem::stringForType(std::string_view type) const
{
    auto representation = find(type);
    if (!representation)
        return std::nullopt;
    if (auto text = std::get_if<std::string>(representation))
        return *text;
    if (auto data = std::get_if<Value::Bytes>(representation)) {
        std::string text(data->begin(), data->end());
        if (!isValidUtf8(text))
            return std::nullopt;
        return text;
    }
    return std::get<Value>(*representation).asText();
}

std::optional<Value> PasteboardItem::propertyListForType(std::string_view type) const
{
    auto representation = find(type);
    if (!representation)
        return std::nullopt;
    if (auto value = std::get_if<Value>(representation))
        return *value;
    if (auto text = std::get_if<std::string>(representation))
        return Value(*text);
    auto const& data = std::get<Value::Bytes>(*representation);
    auto parsed = fromTaggedJSON(std::string_view(reinterpret_cast<char const*>(data.data()), data.size()));
    if (!parsed)
        return std::nullopt;
    return std::move(parsed).value();
}

std::optional<std::string> PasteboardItem::availableType(std::vector<std::string> const& types) const
{
    for (auto const& type : types) {
        if (hasType(type))
            return type;
    }
    return std::nullopt;
}

std::shared_ptr<Pasteboard> Pasteboard::general()
{
    return withName(kGeneralName);
}

std::shared_ptr<Pasteboard> Pasteboard::withName(std::string const& name)
{
    std::lock_guard lock(g_mutex);
    auto& pasteboard = g_pasteboards[name];
    if (!pasteboard)
        pasteboard = std::make_shared<Pasteboard>(Private {}, name);
    return pasteboard;
}

void Pasteboard::resetForTesting()
{
    std::lock_guard lock(g_mutex);
    for (auto& [_, pasteboard] : g_pasteboards)
        pasteboard->reset();
}

void Pasteboard::reset()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
    m_changeCount = 0;
}

long long Pasteboard::clearContents()
{
    std::lock_guard lock(m_mutex);
    m_items.clear();
    return ++m_changeCount;
}

long long Pasteboard::changeCount() const
{
    std::lock_guard lock(m_mutex);
    return m_changeCount;
}

bool Pasteboard::writeObjects(std::vector<PasteboardItem> items)
{
    std::lock_guard lock(m_mutex);
    for (auto& item : items)
        m_items.push_back(std::move(item));
    return true;
}

template<typename Setter>
bool Pasteboard::setOnFirstItem(Setter&& setter)
{
    std::lock_guard lock(m_mutex);
    if (m_items.empty())
        m_items.emplace_back();
    setter(m_items.front());
    return true;
}

bool Pasteboard::setString(std::string text, std::string type)
{
    return setOnFirstItem([&](PasteboardItem& item) { item.setString(std::move(text), std::move(type)); });
}

bool Pasteboard::setData(Value::Bytes data, std::string type)
{
    return setOnFirstItem([&](PasteboardItem& item) { item.setData(std::move(data), std::move(type)); });
}

bool Pasteboard::setPropertyList(Value value, std::string type)
{
    return setOnFirstItem([&](PasteboardItem& item) { item.setPropertyList(std::move(value), std::move(type)); });
}

std::vector<PasteboardItem> Pasteboard::pasteboardItems() const
{
    std::lock_guard lock(m_mutex);
    return m_items;
}

std::vector<std::string> Pasteboard::types() const
{
    std::lock_guard lock(m_mutex);
    std::vector<std::string> types;
    for (auto const& item : m_items) {
        for (auto const& type : item.types()) {
            if (std::find(types.begin(), types.end(), type) == types.end())
                types.push_back(type);
        }
    }
    return types;
}

std::optional<std::string> Pasteboard::availableType(std::vector<std::string> const& types) const
{
    std::lock_guard lock(m_mutex);
    for (auto const& type : types) {
        for (auto const& item : m_items) {
            if (item.hasType(type))
                return type;
        }
    }
    return std::nullopt;
}

std::optional<std::string> Pasteboard::stringForType(std::string_view type) const
{
    std::lock_guard lock(m_mutex);
    for (auto const& item : m_items) {
        if (item.hasType(type))
            return item.stringForType(type);
    }
    return std::nullopt;
}

std::optional<Value::Bytes> Pasteboard::dataForType(std::string_view type) const
{
    std::lock_guard lock(m_mutex);
    for (auto const& item : m_items) {
        if (item.hasType(type))
            return item.dataForType(type);
    }
    return std::nullopt;
}

std::optional<Value> Pasteboard::propertyListForType(std::string_view type) const
{
    std::lock_guard lock(m_mutex);
    for (auto const& item : m_items) {
        if (item.hasType(type))
            return item.propertyListForType(type);
    }
    return std::nullopt;
}

}

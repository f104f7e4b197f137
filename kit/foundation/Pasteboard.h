#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "kit/foundation/Value.h"

namespace kit {

// Uniform type identifiers of the representations the programs exchange.
constexpr auto kPasteboardTypeString = "public.utf8-plain-text";
constexpr auto kPasteboardTypeURL = "public.url";
constexpr auto kPasteboardTypeFileURL = "public.file-url";

// One thing on a pasteboard, offered in several representations (plain text and a URL of the
// same link, say), each under its type. A value. Text and data convert into each other (UTF-8);
// a property list is offered as data in tagged JSON.
class PasteboardItem {
public:
    void setData(Value::Bytes data, std::string type);
    void setString(std::string text, std::string type);
    void setPropertyList(Value value, std::string type);

    // Types in the order they were set.
    std::vector<std::string> types() const;
    bool hasType(std::string_view type) const;
    std::optional<Value::Bytes> dataForType(std::string_view type) const;
    // Data that is not UTF-8 text gives none.
    std::optional<std::string> stringForType(std::string_view type) const;
    std::optional<Value> propertyListForType(std::string_view type) const;

    // The first of the given types that the item offers.
    std::optional<std::string> availableType(std::vector<std::string> const& types) const;

private:
    using Representation = std::variant<Value::Bytes, std::string, Value>;
    Representation const* find(std::string_view type) const;
    void set(std::string type, Representation representation);

    std::vector<std::pair<std::string, Representation>> m_representations;
};

// A named place for copy and paste and drag and drop inside the process: the general pasteboard
// and any named one. Whoever writes first clears the contents, which moves the change count on;
// readers compare change counts to tell that the contents changed. Thread-safe.
class Pasteboard {
public:
    static constexpr auto kGeneralName = "Apple CFPasteboard general";
    static constexpr auto kDragName = "Apple CFPasteboard drag";

    static std::shared_ptr<Pasteboard> general();
    // The same pasteboard for the same name, for the life of the process.
    static std::shared_ptr<Pasteboard> withName(std::string const& name);
    // Empties every pasteboard and sets their change counts back to 0.
    static void resetForTesting();

    std::string const& name() const { return m_name; }

    // Removes every item; gives the new change count.
    long long clearContents();
    long long changeCount() const;

    // Adds items after those already there.
    bool writeObjects(std::vector<PasteboardItem> items);
    // Sets one representation on the first item (making one when there is none).
    bool setString(std::string text, std::string type);
    bool setData(Value::Bytes data, std::string type);
    bool setPropertyList(Value value, std::string type);

    std::vector<PasteboardItem> pasteboardItems() const;
    // The types of all items, each once, in order of first appearance.
    std::vector<std::string> types() const;
    // The first of the given types that any item offers.
    std::optional<std::string> availableType(std::vector<std::string> const& types) const;

    // From the first item that offers the type.
    std::optional<std::string> stringForType(std::string_view type) const;
    std::optional<Value::Bytes> dataForType(std::string_view type) const;
    std::optional<Value> propertyListForType(std::string_view type) const;

    struct Private {
        explicit Private() = default;
    };
    Pasteboard(Private, std::string name) : m_name(std::move(name)) { }

private:
    template<typename Setter>
    bool setOnFirstItem(Setter&& setter);
    void reset();

    std::string m_name;
    mutable std::mutex m_mutex;
    std::vector<PasteboardItem> m_items;
    long long m_changeCount = 0;
};

}

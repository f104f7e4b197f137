#include "MoviraHelper/capture/AXAttributeReader.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>
#include <utility>
#include <vector>

#include "kit/desktop/AXConstants.h"
#include "kit/desktop/Screens.h"

namespace {

// The whole text must be consumed, so "x=1 y=2" does not pass for a rectangle.
std::optional<kit::Point> parsePoint(std::string const& text)
{
    double x = 0, y = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "x=%lg y=%lg%n", &x, &y, &consumed) != 2 || text[consumed] != '\0')
        return std::nullopt;
    return kit::Point { x, y };
}

std::optional<kit::Size> parseSize(std::string const& text)
{
    double width = 0, height = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "w=%lg h=%lg%n", &width, &height, &consumed) != 2 || text[consumed] != '\0')
        return std::nullopt;
    return kit::Size { width, height };
}

std::optional<kit::Rect> parseRect(std::string const& text)
{
    double x = 0, y = 0, width = 0, height = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "x=%lg y=%lg w=%lg h=%lg%n", &x, &y, &width, &height, &consumed) != 4
        || text[consumed] != '\0')
        return std::nullopt;
    return kit::Rect { x, y, width, height };
}

std::optional<kit::Range> parseRange(std::string const& text)
{
    long location = 0, length = 0;
    int consumed = 0;
    if (std::sscanf(text.c_str(), "pos=%ld len=%ld%n", &location, &length, &consumed) != 2 || text[consumed] != '\0')
        return std::nullopt;
    return kit::Range { location, length };
}

// A text's floating-point value the way the platform's texts give it: the leading number, 0
// when there is none.
double floatingPointValue(std::string const& text)
{
    return std::strtod(text.c_str(), nullptr);
}

std::optional<kit::Value> converted(std::string const& text, kit::Value const& current)
{
    using Type = kit::Value::Type;
    switch (current.type()) {
    case Type::Text:
        return kit::Value(text);
    case Type::Integer:
    case Type::Double:
        return kit::Value(floatingPointValue(text));
    case Type::Bool:
        return kit::Value(floatingPointValue(text) != 0);
    case Type::Point:
        if (auto point = parsePoint(text))
            return kit::Value(*point);
        return std::nullopt;
    case Type::Size:
        if (auto size = parseSize(text))
            return kit::Value(*size);
        return std::nullopt;
    case Type::Rect:
        if (auto rect = parseRect(text))
            return kit::Value(*rect);
        return std::nullopt;
    case Type::Range:
        if (auto range = parseRange(text))
            return kit::Value(*range);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

// What was read of the elements reached from remembered ones, kept while the backend's
// generation stays the same: the front window's role, children and titles, read tick after tick,
// then cost no call to the other program. Per thread, so that it needs no lock.
struct ReadMemo {
    struct Known {
        kit::AXElementRef handle; // keeps the key's address from being reused
        // The few attributes read of one element, in the order they were first read.
        std::vector<std::pair<std::string, std::optional<kit::Value>>> values;

        std::optional<kit::Value> const* find(std::string const& attribute) const
        {
            for (auto const& [name, value] : values) {
                if (name == attribute)
                    return &value;
            }
            return nullptr;
        }
    };

    // Bounds what an unchanging desktop can make the memo hold.
    static constexpr std::size_t kMaximumRoots = 8;
    static constexpr std::size_t kMaximumKnownElements = 4096;

    std::uint64_t generation = 0;
    std::vector<kit::AXElementRef> roots;
    std::unordered_map<kit::AXElement const*, Known> known;

    void restart(std::uint64_t newGeneration)
    {
        generation = newGeneration;
        roots.clear();
        known.clear();
    }

    bool isCurrent(kit::AXElement const& element) const
    {
        auto current = element.generation();
        return current && *current == generation;
    }

    void learn(kit::AXElementRef const& element)
    {
        if (element && known.size() < kMaximumKnownElements)
            known.try_emplace(element.get(), Known { element, {} });
    }

    // Elements in a remembered value (a window, children) are read through the memo as well.
    void learnElementsIn(kit::Value const& value)
    {
        if (auto const* array = value.arrayPointer()) {
            for (auto const& item : *array)
                learn(kit::AXElement::fromValue(item));
            return;
        }
        learn(kit::AXElement::fromValue(value));
    }
};

ReadMemo& readMemo()
{
    thread_local ReadMemo memo;
    return memo;
}

// Answers that stay the same while the element does; a timeout or a vanished element may not.
bool isLastingAnswer(kit::Error const& error)
{
    auto code = kit::axErrorOf(error);
    return code == kit::AXError::AttributeUnsupported || code == kit::AXError::NoValue;
}

std::optional<kit::Value> readNow(kit::AXElementRef const& element, std::string const& attribute)
{
    auto result = element->copyAttributeValue(attribute);
    if (!result)
        return std::nullopt;
    return std::move(result).value();
}

}

kit::AXElementRef AXAttributeReader::remembered(kit::AXElementRef const& element)
{
    if (!element)
        return element;
    auto generation = element->generation();
    if (!generation)
        return element;
    auto& memo = readMemo();
    if (*generation != memo.generation || memo.roots.size() >= ReadMemo::kMaximumRoots)
        memo.restart(*generation);
    for (auto const& root : memo.roots) {
        if (root->isEqualTo(*element))
            return root;
    }
    memo.roots.push_back(element);
    memo.learn(element);
    return element;
}

std::optional<kit::Value> AXAttributeReader::value(kit::AXElementRef const& element, std::string const& attribute)
{
    if (!element)
        return std::nullopt;
    auto& memo = readMemo();
    auto found = memo.known.find(element.get());
    if (found == memo.known.end())
        return readNow(element, attribute);
    if (!memo.isCurrent(*element)) {
        memo.restart(0);
        return readNow(element, attribute);
    }
    auto& known = found->second;
    if (auto const* kept = known.find(attribute))
        return *kept;
    auto result = element->copyAttributeValue(attribute);
    if (!result && !isLastingAnswer(result.error()))
        return std::nullopt;
    std::optional<kit::Value> value;
    if (result) {
        value = std::move(result).value();
        memo.learnElementsIn(*value);
    }
    known.values.emplace_back(attribute, value);
    return value;
}

std::optional<std::string> AXAttributeReader::textValue(kit::AXElementRef const& element, std::string const& attribute)
{
    auto found = value(element, attribute);
    if (!found)
        return std::nullopt;
    return found->asText();
}

std::optional<std::string> AXAttributeReader::role(kit::AXElementRef const& element)
{
    return textValue(element, kit::kAXRoleAttribute);
}

kit::AXElementRef AXAttributeReader::parent(kit::AXElementRef const& element)
{
    auto found = value(element, kit::kAXParentAttribute);
    if (!found)
        return nullptr;
    return kit::AXElement::fromValue(*found);
}

kit::Size AXAttributeReader::size(kit::AXElementRef const& element)
{
    auto found = value(element, kit::kAXSizeAttribute);
    if (!found)
        return {};
    return found->asSize().value_or(kit::Size {});
}

kit::Point AXAttributeReader::origin(kit::AXElementRef const& element)
{
    auto found = value(element, kit::kAXPositionAttribute);
    if (!found)
        return {};
    return found->asPoint().value_or(kit::Point {});
}

kit::Rect AXAttributeReader::frame(kit::AXElementRef const& element)
{
    auto position = value(element, kit::kAXPositionAttribute);
    auto extent = value(element, kit::kAXSizeAttribute);
    if (!position || !extent)
        return {};
    auto point = position->asPoint();
    auto size = extent->asSize();
    if (!point || !size)
        return {};
    auto screens = kit::desktop::screens();
    auto first = screens.empty() ? kit::Rect {} : screens.front().frame;
    return kit::Rect { point->x, first.minY() + first.height() - (point->y + size->height), size->width, size->height };
}

void AXAttributeReader::setTextValue(kit::AXElementRef const& element, std::string const& attribute,
    std::string const& text)
{
    auto current = value(element, attribute);
    if (!current)
        return;
    auto replacement = converted(text, *current);
    if (!replacement)
        return;
    (void)element->setAttributeValue(attribute, *replacement);
}

void AXAttributeReader::setNumberValue(kit::AXElementRef const& element, std::string const& attribute,
    kit::Value const& number)
{
    KIT_ASSERT(number.isNumber() || number.is(kit::Value::Type::Bool), "setNumberValue takes a number");
    if (!element)
        return;
    (void)element->setAttributeValue(attribute, number);
}

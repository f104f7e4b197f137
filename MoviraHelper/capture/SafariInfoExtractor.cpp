#include "MoviraHelper/capture/SafariInfoExtractor.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/unistr.h>

#include "MoviraHelper/capture/AXAttributeReader.h"
#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Hex.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/OnceValue.h"

namespace {

// The phrases Safari uses for private windows, in the order they are looked up.
constexpr char const* kPrivateWindowKeys[] = {
    "in a private window",
    "smart search field in a private window",
    "smart search field showing a secure address in a private window",
    "Private Browsing",
};
constexpr std::string_view kSearchFieldRoleMarker = "SearchField";
constexpr std::string_view kSchemeSeparator = "://";

struct PhraseLists {
    std::vector<std::string> windowTexts;
    // The window texts and kPrivateFieldMarker.
    std::vector<std::string> fieldMarkers;
};

kit::OnceValue<PhraseLists> g_phraseLists;

struct LanguagesOverride {
    std::mutex mutex;
    std::optional<std::vector<std::string>> languages;
};

LanguagesOverride& languagesOverride()
{
    static LanguagesOverride instance;
    return instance;
}

// Unicode's default lower-casing, the same in every locale.
std::string lowercasedNow(std::string_view text)
{
    auto unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    unicode.toLower(icu::Locale::getRoot());
    std::string result;
    unicode.toUTF8String(result);
    return result;
}

// The same, with the last few texts kept: a window's title and its address field's names stay
// the same tick after tick.
std::string lowercased(std::string_view text)
{
    struct Entry {
        std::string text;
        std::string lowercased;
    };
    thread_local std::array<Entry, 4> kept;
    thread_local std::size_t next = 0;
    for (auto const& entry : kept) {
        if (entry.text == text)
            return entry.lowercased;
    }
    auto& entry = kept[next];
    next = (next + 1) % kept.size();
    entry.text = std::string(text);
    entry.lowercased = lowercasedNow(text);
    return entry.lowercased;
}

bool containsAny(std::string_view text, std::vector<std::string> const& parts)
{
    return std::any_of(parts.begin(), parts.end(),
        [&](std::string const& part) { return text.find(part) != std::string_view::npos; });
}

// "de-CH" and "de_DE" both give "de"; a code is only ever a plain name, so that it cannot lead
// out of the resources folder.
std::optional<std::string> languageCode(std::string_view tag)
{
    auto code = tag.substr(0, tag.find_first_of("-_"));
    if (code.empty())
        return std::nullopt;
    bool const plain = std::all_of(code.begin(), code.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
    if (!plain)
        return std::nullopt;
    return std::string(code);
}

// A locale name as the environment writes it ("de_DE.UTF-8@euro") as a language tag; none for
// the locales that name no language.
std::optional<std::string> languageTagOfLocale(std::string_view locale)
{
    auto tag = locale.substr(0, locale.find_first_of(".@"));
    if (tag.empty() || tag == "C" || tag == "POSIX")
        return std::nullopt;
    return std::string(tag);
}

std::optional<std::string> readFile(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        return std::nullopt;
    return bytes;
}

// The text of a table file as UTF-8: UTF-16 when it starts with a byte-order mark, else UTF-8.
std::optional<std::string> utf8TextOf(std::string bytes)
{
    auto startsWith = [&](std::initializer_list<unsigned char> mark) {
        return bytes.size() >= mark.size() && std::equal(mark.begin(), mark.end(), bytes.begin(),
                   [](unsigned char a, char b) { return a == static_cast<unsigned char>(b); });
    };
    if (startsWith({ 0xEF, 0xBB, 0xBF }))
        return bytes.substr(3);
    bool const littleEndian = startsWith({ 0xFF, 0xFE });
    if (!littleEndian && !startsWith({ 0xFE, 0xFF }))
        return bytes;
    if (bytes.size() % 2 != 0)
        return std::nullopt;
    icu::UnicodeString text;
    for (std::size_t i = 2; i < bytes.size(); i += 2) {
        auto first = static_cast<unsigned char>(bytes[i]);
        auto second = static_cast<unsigned char>(bytes[i + 1]);
        text.append(static_cast<char16_t>(littleEndian ? (second << 8 | first) : (first << 8 | second)));
    }
    std::string result;
    text.toUTF8String(result);
    return result;
}

void appendCodePoint(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out += static_cast<char>(codePoint);
    } else if (codePoint < 0x800) {
        out += static_cast<char>(0xC0 | (codePoint >> 6));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else if (codePoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codePoint >> 12));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codePoint >> 18));
        out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codePoint & 0x3F));
    }
}

// The strings format of the desktop platform's property lists: "key" = "value"; pairs, with
// optional enclosing braces, unquoted words, /* */ and // comments, and the escapes \n, \t,
// \", \\, octal \ddd and \Uxxxx (UTF-16 units, surrogate pairs joined).
class StringTableParser {
public:
    explicit StringTableParser(std::string_view text) : m_text(text) { }

    std::optional<std::map<std::string, std::string>> parse()
    {
        std::map<std::string, std::string> table;
        if (!skipBlanks())
            return std::nullopt;
        bool const braced = consume('{');
        while (true) {
            if (!skipBlanks())
                return std::nullopt;
            if (atEnd() || (braced && peek() == '}'))
                break;
            auto key = string();
            if (!key || !skipBlanks())
                return std::nullopt;
            // "key"; stands for "key" = "key";
            if (consume(';')) {
                table[*key] = *key;
                continue;
            }
            if (!consume('=') || !skipBlanks())
                return std::nullopt;
            auto value = string();
            if (!value || !skipBlanks() || !consume(';'))
                return std::nullopt;
            table[std::move(*key)] = std::move(*value);
        }
        if (braced && !consume('}'))
            return std::nullopt;
        if (!skipBlanks() || !atEnd())
            return std::nullopt;
        return table;
    }

private:
    bool atEnd() const { return m_position >= m_text.size(); }
    char peek(std::size_t ahead = 0) const
    {
        return m_position + ahead < m_text.size() ? m_text[m_position + ahead] : '\0';
    }
    bool consume(char c)
    {
        if (atEnd() || m_text[m_position] != c)
            return false;
        ++m_position;
        return true;
    }

    // False for a comment that never ends.
    bool skipBlanks()
    {
        while (!atEnd()) {
            char c = peek();
            if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v') {
                ++m_position;
            } else if (c == '/' && peek(1) == '*') {
                auto end = m_text.find("*/", m_position + 2);
                if (end == std::string_view::npos)
                    return false;
                m_position = end + 2;
            } else if (c == '/' && peek(1) == '/') {
                auto end = m_text.find('\n', m_position);
                m_position = end == std::string_view::npos ? m_text.size() : end + 1;
            } else {
                break;
            }
        }
        return true;
    }

    static bool isWordCharacter(char c)
    {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
            || c == '+' || c == '/' || c == ':' || c == '.' || c == '-';
    }

    std::optional<std::string> string()
    {
        if (consume('"'))
            return quotedRest();
        auto start = m_position;
        while (!atEnd() && isWordCharacter(peek()) && !(peek() == '/' && (peek(1) == '/' || peek(1) == '*')))
            ++m_position;
        if (m_position == start)
            return std::nullopt;
        return std::string(m_text.substr(start, m_position - start));
    }

    std::optional<std::string> quotedRest()
    {
        std::string out;
        // A high surrogate waiting for its low half; 0 when none (0 is never a surrogate).
        char16_t pendingHighSurrogate = 0;
        auto flushSurrogate = [&] {
            if (pendingHighSurrogate != 0)
                appendCodePoint(out, 0xFFFD);
            pendingHighSurrogate = 0;
        };
        while (true) {
            if (atEnd())
                return std::nullopt;
            char c = m_text[m_position++];
            if (c == '"') {
                flushSurrogate();
                return out;
            }
            if (c != '\\') {
                flushSurrogate();
                out += c;
                continue;
            }
            if (atEnd())
                return std::nullopt;
            char escaped = m_text[m_position++];
            if (escaped == 'U' || escaped == 'u') {
                unsigned unit = 0;
                int digits = 0;
                while (digits < 4) {
                    auto digit = kit::hexDigitValue(peek());
                    if (!digit)
                        break;
                    unit = unit << 4 | *digit;
                    ++m_position;
                    ++digits;
                }
                if (digits == 0)
                    return std::nullopt;
                appendUnit(out, pendingHighSurrogate, static_cast<char16_t>(unit));
                continue;
            }
            flushSurrogate();
            if (escaped >= '0' && escaped <= '7') {
                unsigned value = static_cast<unsigned>(escaped - '0');
                for (int more = 0; more < 2 && peek() >= '0' && peek() <= '7'; ++more)
                    value = value << 3 | static_cast<unsigned>(m_text[m_position++] - '0');
                appendCodePoint(out, value);
                continue;
            }
            switch (escaped) {
            case 'a': out += '\a'; break;
            case 'b': out += '\b'; break;
            case 'f': out += '\f'; break;
            case 'n': out += '\n'; break;
            case 'r': out += '\r'; break;
            case 't': out += '\t'; break;
            case 'v': out += '\v'; break;
            default: out += escaped; break;
            }
        }
    }

    static void appendUnit(std::string& out, char16_t& pendingHigh, char16_t unit)
    {
        bool const isHigh = unit >= 0xD800 && unit <= 0xDBFF;
        bool const isLow = unit >= 0xDC00 && unit <= 0xDFFF;
        if (pendingHigh != 0 && isLow) {
            appendCodePoint(out, 0x10000 + ((static_cast<char32_t>(pendingHigh) - 0xD800) << 10) + (unit - 0xDC00));
            pendingHigh = 0;
            return;
        }
        if (pendingHigh != 0)
            appendCodePoint(out, 0xFFFD);
        pendingHigh = 0;
        if (isHigh) {
            pendingHigh = unit;
            return;
        }
        appendCodePoint(out, isLow ? 0xFFFD : unit);
    }

    std::string_view m_text;
    std::size_t m_position = 0;
};

std::filesystem::path resourcesFolderOf(MVActivity const& activity)
{
    auto const& application = activity.application();
    auto bundleURL = application ? application->bundleURL() : std::nullopt;
    if (bundleURL) {
        if (auto bundle = kit::Bundle::atPath(*bundleURL))
            return bundle->resourcePath();
    }
    return SafariInfoExtractor::kSystemResourcesFolder;
}

// Built on the first call that needs them and then kept: the tables are not read again.
PhraseLists const& phraseLists(MVActivity const& activity)
{
    return g_phraseLists.get([&] {
        PhraseLists lists;
        lists.windowTexts = SafariInfoExtractor::privateWindowTextsFromTables(resourcesFolderOf(activity),
            SafariInfoExtractor::preferredLanguages());
        lists.fieldMarkers = lists.windowTexts;
        lists.fieldMarkers.emplace_back(SafariInfoExtractor::kPrivateFieldMarker);
        return lists;
    });
}

bool isFullScreen(kit::AXElementRef const& window)
{
    auto value = AXAttributeReader::value(window, kAXFullScreenAttribute);
    return value && value->asBool() == true;
}

kit::AXElementRef contentRoot(kit::AXElementRef const& window)
{
    if (!isFullScreen(window))
        return window;
    if (auto group = firstElementWithRole(axChildrenInNavigationOrder(window), kit::kAXGroupRole))
        return group;
    return window;
}

AXElements toolbarItems(kit::AXElementRef const& toolbar)
{
    AXElements groups;
    for (auto const& child : axChildren(toolbar)) {
        if (axRole(child) == kit::kAXGroupRole)
            groups.push_back(child);
    }
    AXElements items = groups;
    auto nested = axChildrenOfElements(groups);
    items.insert(items.end(), nested.begin(), nested.end());
    return items;
}

kit::AXElementRef addressField(AXElements const& items)
{
    for (auto const& item : items) {
        auto role = axRole(item);
        if (role && (*role == kit::kAXTextFieldRole || role->find(kSearchFieldRoleMarker) != std::string::npos))
            return item;
    }
    if (auto text = firstElementWithRole(items, kit::kAXStaticTextRole))
        return axParent(text);
    return nullptr;
}

std::optional<std::string> webAddress(std::optional<std::string> value)
{
    if (!value || value->empty() || value->find(kSchemeSeparator) == std::string::npos)
        return std::nullopt;
    return value;
}

bool isPrivateField(kit::AXElementRef const& field, PhraseLists const& lists)
{
    bool isPrivate = false;
    for (auto const& text : { axRoleDescription(field), axTitle(field) }) {
        if (text && containsAny(lowercased(*text), lists.fieldMarkers))
            isPrivate = true;
    }
    return isPrivate;
}

}

std::vector<std::string> SafariInfoExtractor::preferredLanguages()
{
    {
        auto& override = languagesOverride();
        std::lock_guard lock(override.mutex);
        if (override.languages)
            return *override.languages;
    }
    std::vector<std::string> languages;
    if (char const* list = std::getenv("LANGUAGE")) {
        std::string_view rest(list);
        while (!rest.empty()) {
            auto end = rest.find(':');
            if (auto tag = languageTagOfLocale(rest.substr(0, end)))
                languages.push_back(std::move(*tag));
            rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        }
    }
    if (auto tag = languageTagOfLocale(kit::Localization::currentLocaleIdentifier()))
        languages.push_back(std::move(*tag));
    return languages;
}

std::optional<std::map<std::string, std::string>> SafariInfoExtractor::readStringTable(std::filesystem::path const& file)
{
    auto bytes = readFile(file);
    if (!bytes)
        return std::nullopt;
    auto text = utf8TextOf(std::move(*bytes));
    if (!text)
        return std::nullopt;
    return StringTableParser(*text).parse();
}

std::vector<std::string> SafariInfoExtractor::privateWindowTextsFromTables(std::filesystem::path const& resourcesFolder,
    std::vector<std::string> const& preferredLanguages)
{
    std::vector<std::string> codes;
    for (auto const& tag : preferredLanguages) {
        auto code = languageCode(tag);
        if (code && std::find(codes.begin(), codes.end(), *code) == codes.end())
            codes.push_back(std::move(*code));
    }
    std::vector<std::map<std::string, std::string>> tables;
    for (auto const& code : codes) {
        if (auto table = readStringTable(resourcesFolder / (code + ".lproj") / kStringTableName))
            tables.push_back(std::move(*table));
    }
    std::vector<std::string> texts;
    for (auto const* key : kPrivateWindowKeys) {
        for (auto const& table : tables) {
            auto found = table.find(key);
            if (found == table.end())
                continue;
            auto text = lowercased(found->second);
            // An empty text is part of every title: it would make every window private.
            if (!text.empty() && std::find(texts.begin(), texts.end(), text) == texts.end())
                texts.push_back(std::move(text));
        }
    }
    return texts;
}

void SafariInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    auto const& lists = phraseLists(activity);
    auto const& details = activity.details();
    if (details && details->windowTitle() && containsAny(lowercased(*details->windowTitle()), lists.windowTexts))
        details->setPrivateActivity(true);

    auto const& windows = activity.accessibilityWindows();
    if (!windows)
        return;
    for (auto const& window : *windows) {
        auto toolbar = firstElementWithRole(axChildren(contentRoot(window)), kit::kAXToolbarRole);
        if (!toolbar)
            continue;
        auto field = addressField(toolbarItems(toolbar));
        if (!field)
            continue;
        if (details && isPrivateField(field, lists))
            details->setPrivateActivity(true);
        auto address = webAddress(axValue(firstElementWithRole(axChildren(field), kit::kAXStaticTextRole)));
        if (!address)
            address = webAddress(axValue(field));
        if (address && details)
            details->setDocumentPath(std::move(address));
    }
}

void SafariInfoExtractor::setPreferredLanguagesForTesting(std::optional<std::vector<std::string>> languages)
{
    auto& override = languagesOverride();
    std::lock_guard lock(override.mutex);
    override.languages = std::move(languages);
}

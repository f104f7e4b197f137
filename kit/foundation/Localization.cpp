#include "kit/foundation/Localization.h"

#include <unicode/locid.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <unordered_map>

#include <fmt/format.h>

#include "kit/foundation/Bundle.h"

namespace kit {

namespace {

using Table = std::unordered_map<std::string, std::string>;

std::mutex g_mutex;
std::optional<std::string> g_localeOverride;
std::optional<std::string> g_language;
std::optional<std::filesystem::path> g_tablesFolder;
// Loaded tables by file; a language without a file holds none.
std::map<std::string, std::optional<Table>> g_tables;

std::string unescaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        char next = text[++i];
        switch (next) {
        case 'n':
            out += '\n';
            break;
        case 't':
            out += '\t';
            break;
        default:
            out += next;
            break;
        }
    }
    return out;
}

std::optional<Table> readTable(std::filesystem::path const& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    Table table;
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        std::size_t separator = std::string::npos;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] == '\\') {
                ++i;
                continue;
            }
            if (line[i] == '=') {
                separator = i;
                break;
            }
        }
        if (separator == std::string::npos)
            continue;
        table[unescaped(std::string_view(line).substr(0, separator))] =
            unescaped(std::string_view(line).substr(separator + 1));
    }
    return table;
}

// "de_DE@calendar=x" and "de-DE.UTF-8" both give "de_DE".
std::string normalizedLocale(std::string_view identifier)
{
    auto end = identifier.find_first_of(".@");
    std::string out(identifier.substr(0, end));
    for (char& c : out) {
        if (c == '-')
            c = '_';
    }
    return out;
}

std::string languageOf(std::string const& locale)
{
    return locale.substr(0, locale.find('_'));
}

// Only plain language names become file names.
bool isLanguageName(std::string_view stem)
{
    if (stem.empty())
        return false;
    for (char c : stem) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!plain)
            return false;
    }
    return true;
}

Table const* tableLocked(std::string const& stem, std::filesystem::path const& folder)
{
    auto file = (folder / (stem + ".strings")).string();
    auto found = g_tables.find(file);
    if (found == g_tables.end())
        found = g_tables.emplace(file, readTable(file)).first;
    return found->second ? &*found->second : nullptr;
}

}

std::string Localization::currentLocaleIdentifier()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_localeOverride)
            return *g_localeOverride;
    }
    return normalizedLocale(icu::Locale::getDefault().getName());
}

void Localization::setCurrentLocaleForTesting(std::optional<std::string> identifier)
{
    std::lock_guard lock(g_mutex);
    g_localeOverride = std::move(identifier);
}

std::string Localization::currentLanguage()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_language)
            return *g_language;
    }
    return languageOf(currentLocaleIdentifier());
}

void Localization::setLanguage(std::optional<std::string> language)
{
    std::lock_guard lock(g_mutex);
    g_language = std::move(language);
}

void Localization::setTablesFolder(std::optional<std::filesystem::path> folder)
{
    std::lock_guard lock(g_mutex);
    g_tablesFolder = std::move(folder);
    g_tables.clear();
}

std::optional<std::string> Localization::lookUp(std::string_view key)
{
    auto language = normalizedLocale(currentLanguage());
    // The folder may come from the main bundle, which takes its own lock.
    std::optional<std::filesystem::path> folder;
    {
        std::lock_guard lock(g_mutex);
        folder = g_tablesFolder;
    }
    if (!folder)
        folder = Bundle::main().resourcePath() / "Localization";

    std::lock_guard lock(g_mutex);
    std::string keyText(key);
    for (auto const& stem : { language, languageOf(language) }) {
        if (!isLanguageName(stem))
            continue;
        if (auto table = tableLocked(stem, *folder)) {
            if (auto found = table->find(keyText); found != table->end())
                return found->second;
        }
    }
    return std::nullopt;
}

void Localization::resetForTesting()
{
    std::lock_guard lock(g_mutex);
    g_localeOverride.reset();
    g_language.reset();
    g_tablesFolder.reset();
    g_tables.clear();
}

std::string localized(std::string_view text, std::string_view)
{
    if (auto translation = Localization::lookUp(text))
        return *translation;
    return std::string(text);
}

namespace {

std::string integerText(FormatArgument const& argument, bool isUnsigned)
{
    switch (argument.kind()) {
    case FormatArgument::Kind::Integer:
        if (isUnsigned && argument.integer() < 0)
            return std::to_string(static_cast<unsigned long long>(argument.integer()));
        return std::to_string(argument.integer());
    case FormatArgument::Kind::Real:
        // Clamped first: converting an out-of-range double to an integer is undefined.
        if (std::isnan(argument.real()))
            return "0";
        return std::to_string(static_cast<long long>(std::clamp(argument.real(), -9.2e18, 9.2e18)));
    case FormatArgument::Kind::Text:
        return argument.text();
    }
    return {};
}

std::string realText(FormatArgument const& argument, char conversion)
{
    double value = 0;
    switch (argument.kind()) {
    case FormatArgument::Kind::Integer:
        value = static_cast<double>(argument.integer());
        break;
    case FormatArgument::Kind::Real:
        value = argument.real();
        break;
    case FormatArgument::Kind::Text:
        return argument.text();
    }
    return conversion == 'g' ? fmt::format("{:g}", value) : fmt::format("{:f}", value);
}

std::string objectText(FormatArgument const& argument)
{
    switch (argument.kind()) {
    case FormatArgument::Kind::Integer:
        return std::to_string(argument.integer());
    case FormatArgument::Kind::Real:
        return fmt::format("{}", argument.real());
    case FormatArgument::Kind::Text:
        return argument.text();
    }
    return {};
}

}

std::string formatWithArguments(std::string_view format, std::vector<FormatArgument> const& arguments)
{
    std::string out;
    out.reserve(format.size() + arguments.size() * 8);
    std::size_t nextArgument = 0;
    std::size_t i = 0;
    while (i < format.size()) {
        char c = format[i];
        if (c != '%') {
            out += c;
            ++i;
            continue;
        }
        std::size_t start = i++;
        if (i < format.size() && format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // An optional position "n$".
        std::optional<std::size_t> position;
        std::size_t digitsEnd = i;
        while (digitsEnd < format.size() && format[digitsEnd] >= '0' && format[digitsEnd] <= '9')
            ++digitsEnd;
        if (digitsEnd > i && digitsEnd < format.size() && format[digitsEnd] == '$' && digitsEnd - i < 4) {
            position = std::stoul(std::string(format.substr(i, digitsEnd - i)));
            i = digitsEnd + 1;
        }
        // Length modifiers are read and do not matter: every number is carried wide.
        while (i < format.size() && (format[i] == 'l' || format[i] == 'h' || format[i] == 'q' || format[i] == 'z'))
            ++i;
        if (i >= format.size()) {
            out.append(format.substr(start));
            break;
        }
        char conversion = format[i++];
        bool known = conversion == '@' || conversion == 'd' || conversion == 'i' || conversion == 'u'
            || conversion == 'f' || conversion == 'g';
        if (!known || (position && *position == 0)) {
            out.append(format.substr(start, i - start));
            continue;
        }
        std::size_t index = position ? *position - 1 : nextArgument++;
        if (index >= arguments.size())
            continue;
        auto const& argument = arguments[index];
        switch (conversion) {
        case '@':
            out += objectText(argument);
            break;
        case 'd':
        case 'i':
            out += integerText(argument, false);
            break;
        case 'u':
            out += integerText(argument, true);
            break;
        default:
            out += realText(argument, conversion);
            break;
        }
    }
    return out;
}

}

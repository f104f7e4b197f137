#include "kit/desktop/linux/DesktopEntries.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <set>
#include <system_error>

namespace kit {

namespace {

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

std::vector<std::filesystem::path> splitPaths(char const* text, std::string const& fallback)
{
    std::string value = text && *text ? text : fallback;
    std::vector<std::filesystem::path> paths;
    std::size_t start = 0;
    while (start <= value.size()) {
        auto end = value.find(':', start);
        if (end == std::string::npos)
            end = value.size();
        if (end > start)
            paths.emplace_back(value.substr(start, end - start));
        start = end + 1;
    }
    return paths;
}

// The main group's keys only; localised names ("Name[de]") are not read.
std::optional<DesktopEntries::Entry> readEntry(std::filesystem::path const& path, std::string identifier)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    DesktopEntries::Entry entry { std::move(identifier), path, {}, {}, {} };
    bool inMainGroup = false;
    bool isApplication = false;
    bool hidden = false;
    std::string line;
    while (std::getline(file, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] == '[') {
            inMainGroup = line.rfind("[Desktop Entry]", 0) == 0;
            continue;
        }
        if (!inMainGroup)
            continue;
        auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        auto key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        auto value = line.substr(equals + 1);
        while (!value.empty() && value.front() == ' ')
            value.erase(value.begin());
        if (key == "Name")
            entry.name = value;
        else if (key == "Exec")
            entry.exec = value;
        else if (key == "StartupWMClass")
            entry.startupWMClass = value;
        else if (key == "Type")
            isApplication = value == "Application";
        else if (key == "Hidden")
            hidden = value == "true";
    }
    if (!isApplication || hidden)
        return std::nullopt;
    return entry;
}

}

DesktopEntries DesktopEntries::fromEnvironment()
{
    std::vector<std::filesystem::path> folders;
    auto const* home = std::getenv("HOME");
    auto dataHome = splitPaths(std::getenv("XDG_DATA_HOME"), home ? std::string(home) + "/.local/share" : std::string());
    auto dataDirs = splitPaths(std::getenv("XDG_DATA_DIRS"), "/usr/local/share:/usr/share");
    for (auto const& folder : dataHome)
        folders.push_back(folder / "applications");
    for (auto const& folder : dataDirs)
        folders.push_back(folder / "applications");
    return DesktopEntries(folders);
}

DesktopEntries::DesktopEntries(std::vector<std::filesystem::path> const& applicationFolders)
{
    std::set<std::string> seen;
    for (auto const& folder : applicationFolders) {
        std::error_code error;
        std::filesystem::recursive_directory_iterator it(folder, error), end;
        for (; !error && it != end; it.increment(error)) {
            auto const& path = it->path();
            if (path.extension() != ".desktop" || !it->is_regular_file(error))
                continue;
            auto relative = path.lexically_relative(folder).replace_extension().string();
            std::replace(relative.begin(), relative.end(), '/', '-');
            if (!seen.insert(relative).second)
                continue;
            if (auto entry = readEntry(path, relative))
                m_entries.push_back(std::move(*entry));
        }
    }
}

std::optional<DesktopEntries::Entry> DesktopEntries::withIdentifier(std::string_view identifier) const
{
    for (auto const& entry : m_entries) {
        if (entry.identifier == identifier)
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntries::Entry> DesktopEntries::forWindowClass(std::string_view windowClass) const
{
    if (windowClass.empty())
        return std::nullopt;
    for (auto const& entry : m_entries) {
        if (entry.startupWMClass == windowClass)
            return entry;
    }
    for (auto const& entry : m_entries) {
        std::string_view identifier = entry.identifier;
        auto dot = identifier.rfind('.');
        if (equalsIgnoringCase(identifier, windowClass)
            || (dot != std::string_view::npos && equalsIgnoringCase(identifier.substr(dot + 1), windowClass)))
            return entry;
    }
    return std::nullopt;
}

std::optional<DesktopEntries::Entry> DesktopEntries::withName(std::string_view name) const
{
    for (auto const& entry : m_entries) {
        if (entry.name == name || entry.identifier == name)
            return entry;
    }
    return std::nullopt;
}

std::vector<std::string> DesktopEntries::commandLine(std::string_view exec)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                current.push_back(exec[++i]);
            } else if (c == '"') {
                quoted = false;
            } else {
                current.push_back(c);
            }
            continue;
        }
        if (c == '"') {
            quoted = true;
            inArgument = true;
            continue;
        }
        if (c == ' ' || c == '\t') {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            continue;
        }
        if (c == '%' && i + 1 < exec.size()) {
            char code = exec[++i];
            if (code == '%') {
                current.push_back('%');
                inArgument = true;
            }
            // Every other field code stands for files, URLs or icons that a launch without
            // arguments does not have.
            continue;
        }
        current.push_back(c);
        inArgument = true;
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

}

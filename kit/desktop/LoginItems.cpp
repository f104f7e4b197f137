#include "kit/desktop/LoginItems.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include <unistd.h>

#include "kit/foundation/Paths.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

std::optional<std::string> environment(char const* name)
{
    char const* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

bool isValidIdentifier(std::string const& identifier)
{
    if (identifier.empty() || identifier.front() == '.' || identifier.size() > 200)
        return false;
    return std::all_of(identifier.begin(), identifier.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-' || c == '_';
    });
}

fs::path entryPath(std::string const& identifier)
{
    return LoginItems::folder() / (identifier + ".desktop");
}

// The desktop-entry rule for string values: backslash, line breaks and tabs are escaped.
std::string escapeValue(std::string const& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

std::string unescapeValue(std::string const& text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        switch (text[++i]) {
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 't': out += '\t'; break;
        case 'r': out += '\r'; break;
        case '\\': out += '\\'; break;
        default:
            out += '\\';
            out += text[i];
        }
    }
    return out;
}

// One argument of the Exec key: always quoted, with the characters the quoting rule reserves
// escaped, and "%" doubled so that the desktop takes nothing for a field code.
std::string quoteArgument(std::string const& argument)
{
    std::string out = "\"";
    for (char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        if (c == '%')
            out += '%';
        out += c;
    }
    return out + "\"";
}

std::vector<std::string> splitExec(std::string const& exec)
{
    std::vector<std::string> arguments;
    std::string current;
    bool inArgument = false;
    bool quoted = false;
    for (std::size_t i = 0; i < exec.size(); ++i) {
        char c = exec[i];
        if (quoted) {
            if (c == '\\' && i + 1 < exec.size()) {
                current += exec[++i];
            } else if (c == '"') {
                quoted = false;
            } else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%') {
                current += '%';
                ++i;
            } else {
                current += c;
            }
            continue;
        }
        if (c == ' ') {
            if (inArgument)
                arguments.push_back(std::move(current));
            current.clear();
            inArgument = false;
            continue;
        }
        inArgument = true;
        if (c == '"')
            quoted = true;
        else if (c == '%' && i + 1 < exec.size() && exec[i + 1] == '%')
            current += exec[++i];
        else
            current += c;
    }
    if (inArgument)
        arguments.push_back(std::move(current));
    return arguments;
}

// The keys of the file's [Desktop Entry] group.
std::optional<std::map<std::string, std::string>> readEntry(fs::path const& path)
{
    std::ifstream file(path);
    if (!file)
        return std::nullopt;
    std::map<std::string, std::string> keys;
    bool inGroup = false;
    std::string line;
    while (std::getline(file, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            inGroup = line == "[Desktop Entry]";
            continue;
        }
        auto equals = line.find('=');
        if (!inGroup || equals == std::string::npos)
            continue;
        auto key = line.substr(0, equals);
        while (!key.empty() && key.back() == ' ')
            key.pop_back();
        auto value = line.substr(equals + 1);
        value.erase(0, value.find_first_not_of(' '));
        keys.emplace(key, value);
    }
    return keys;
}

bool hasLineBreak(std::string const& text)
{
    return text.find_first_of("\n\r") != std::string::npos;
}

}

fs::path LoginItems::folder()
{
    if (auto home = environment("MOVIRA_HOME"))
        return fs::absolute(*home) / "autostart";
    if (auto config = environment("XDG_CONFIG_HOME"); config && fs::path(*config).is_absolute())
        return fs::path(*config) / "autostart";
    return fs::path(environment("HOME").value_or("/")) / ".config" / "autostart";
}

bool LoginItems::isEnabled(std::string const& identifier)
{
    if (!isValidIdentifier(identifier))
        return false;
    auto keys = readEntry(entryPath(identifier));
    if (!keys)
        return false;
    auto value = [&](std::string const& key) {
        auto found = keys->find(key);
        return found == keys->end() ? std::string() : found->second;
    };
    return value("Type") == "Application" && value("Hidden") != "true" && value("X-GNOME-Autostart-enabled") != "false"
        && !value("Exec").empty();
}

std::optional<LoginItem> LoginItems::item(std::string const& identifier)
{
    if (!isValidIdentifier(identifier))
        return std::nullopt;
    auto keys = readEntry(entryPath(identifier));
    if (!keys || !keys->contains("Exec"))
        return std::nullopt;
    auto arguments = splitExec(unescapeValue(keys->at("Exec")));
    if (arguments.empty())
        return std::nullopt;
    LoginItem item;
    item.identifier = identifier;
    if (auto name = keys->find("Name"); name != keys->end())
        item.name = unescapeValue(name->second);
    item.executable = arguments.front();
    item.arguments.assign(arguments.begin() + 1, arguments.end());
    return item;
}

Status LoginItems::enable(LoginItem const& item)
{
    if (!isValidIdentifier(item.identifier))
        return Error("\"" + item.identifier + "\" cannot name a login item");
    if (!item.executable.is_absolute())
        return Error("the program of a login item needs an absolute path: " + item.executable.string());
    if (hasLineBreak(item.executable.string())
        || std::any_of(item.arguments.begin(), item.arguments.end(), hasLineBreak))
        return Error("the command of a login item cannot hold line breaks");

    std::string exec = quoteArgument(item.executable.string());
    for (auto const& argument : item.arguments)
        exec += " " + quoteArgument(argument);
    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=" << escapeValue(item.name.empty() ? item.identifier : item.name) << "\n"
          << "Exec=" << escapeValue(exec) << "\n"
          << "X-GNOME-Autostart-enabled=true\n";

    auto folder = LoginItems::folder();
    if (auto status = Paths::ensureExists(folder, Paths::Access::Shared); !status)
        return status;
    auto path = entryPath(item.identifier);
    auto temporary = path;
    temporary += ".tmp" + std::to_string(::getpid());
    {
        std::ofstream file(temporary, std::ios::trunc);
        file << entry.str();
        file.flush();
        if (!file) {
            std::error_code ignored;
            fs::remove(temporary, ignored);
            return Error("cannot write " + temporary.string());
        }
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return Error("cannot write " + path.string() + ": " + error.message(), error.value());
    }
    return {};
}

Status LoginItems::disable(std::string const& identifier)
{
    if (!isValidIdentifier(identifier))
        return Error("\"" + identifier + "\" cannot name a login item");
    std::error_code error;
    fs::remove(entryPath(identifier), error);
    if (error)
        return Error("cannot remove " + entryPath(identifier).string() + ": " + error.message(), error.value());
    return {};
}

}

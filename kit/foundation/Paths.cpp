#include "kit/foundation/Paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kit {

namespace {

namespace fs = std::filesystem;

constexpr auto kAppFolderName = "movira";

std::optional<std::string> environment(char const* name)
{
    char const* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    return std::string(value);
}

fs::path userHomeFolder()
{
    if (auto home = environment("HOME"))
        return *home;
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir
        && *found->pw_dir)
        return found->pw_dir;
    return "/";
}

// An XDG variable counts only when it holds an absolute path; relative ones are to be ignored.
fs::path xdgFolder(char const* variable, fs::path const& fallbackUnderHome)
{
    if (auto value = environment(variable); value && fs::path(*value).is_absolute())
        return *value;
    return userHomeFolder() / fallbackUnderHome;
}

fs::path xdgConfigHome()
{
    return xdgFolder("XDG_CONFIG_HOME", ".config");
}

// The documents folder the desktop names in user-dirs.dirs: a shell-quoted value that is either
// "$HOME/..." or an absolute path.
std::optional<fs::path> userDirsDocumentsFolder()
{
    std::ifstream file(xdgConfigHome() / "user-dirs.dirs");
    if (!file)
        return std::nullopt;
    constexpr std::string_view prefix = "XDG_DOCUMENTS_DIR=";
    std::optional<fs::path> result;
    std::string line;
    while (std::getline(file, line)) {
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line.compare(start, prefix.size(), prefix) != 0)
            continue;
        std::string_view rest = std::string_view(line).substr(start + prefix.size());
        if (rest.size() < 2 || rest.front() != '"')
            continue;
        std::string value;
        bool closed = false;
        for (std::size_t i = 1; i < rest.size(); ++i) {
            char c = rest[i];
            if (c == '\\' && i + 1 < rest.size()) {
                value.push_back(rest[++i]);
                continue;
            }
            if (c == '"') {
                closed = true;
                break;
            }
            value.push_back(c);
        }
        if (!closed)
            continue;
        constexpr std::string_view home = "$HOME";
        if (value.compare(0, home.size(), home) == 0 && (value.size() == home.size() || value[home.size()] == '/')) {
            auto tail = value.substr(home.size());
            while (!tail.empty() && tail.front() == '/')
                tail.erase(0, 1);
            result = tail.empty() ? userHomeFolder() : userHomeFolder() / tail;
        } else if (!value.empty() && value.front() == '/') {
            result = fs::path(value);
        }
        // A later assignment wins, as when the shell reads the file.
    }
    return result;
}

Error errnoError(std::string const& what, fs::path const& path, int code)
{
    return Error(what + " " + path.string() + ": " + std::strerror(code), code);
}

}

fs::path Paths::folder(Folder folder)
{
    if (auto home = environment("MOVIRA_HOME")) {
        fs::path root = fs::path(*home).is_absolute() ? fs::path(*home) : fs::absolute(*home);
        switch (folder) {
        case Folder::Settings: return root / "settings";
        case Folder::Data: return root / "data";
        case Folder::Backups: return root / "data" / "backups";
        case Folder::Logs: return root / "data" / "logs";
        case Folder::Documents: return root / "Documents";
        }
    }
    switch (folder) {
    case Folder::Settings: return xdgConfigHome() / kAppFolderName;
    case Folder::Data: return xdgFolder("XDG_DATA_HOME", ".local/share") / kAppFolderName;
    case Folder::Backups: return Paths::folder(Folder::Data) / "backups";
    case Folder::Logs: return Paths::folder(Folder::Data) / "logs";
    case Folder::Documents: return userDirsDocumentsFolder().value_or(userHomeFolder() / "Documents");
    }
    return {};
}

Paths::Access Paths::accessOf(Folder folder)
{
    return folder == Folder::Documents ? Access::Shared : Access::Private;
}

Result<fs::path> Paths::ensureExists(Folder folder)
{
    auto path = Paths::folder(folder);
    if (auto status = ensureExists(path, accessOf(folder)); !status)
        return status.error();
    return path;
}

Status Paths::ensureExists(fs::path const& path, Access access)
{
    if (path.empty())
        return Error("cannot create a folder with an empty path");
    mode_t mode = access == Access::Private ? 0700 : 0777;
    fs::path absolute = path.is_absolute() ? path : fs::absolute(path);
    fs::path prefix;
    for (auto const& part : absolute.lexically_normal()) {
        prefix /= part;
        if (part.empty() || part == prefix.root_path())
            continue;
        if (::mkdir(prefix.c_str(), mode) == 0)
            continue;
        int code = errno;
        if (code != EEXIST)
            return errnoError("cannot create the folder", prefix, code);
        struct stat info {};
        if (::stat(prefix.c_str(), &info) != 0)
            return errnoError("cannot read", prefix, errno);
        if (!S_ISDIR(info.st_mode))
            return Error(prefix.string() + " exists and is not a folder", ENOTDIR);
    }
    return {};
}

}

namespace kit {

std::filesystem::path Paths::homeFolder()
{
    return userHomeFolder();
}

}

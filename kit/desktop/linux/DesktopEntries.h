#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// The installed programs as the freedesktop desktop entries describe them
// ($XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS). An entry's identifier is its file
// name without ".desktop" (sub-folders joined with "-"); it stands for a bundle identifier. An
// earlier folder hides an entry of the same identifier in a later one.
class DesktopEntries {
public:
    struct Entry {
        std::string identifier;
        std::filesystem::path path;
        std::string name;
        std::string exec;
        std::string startupWMClass;
    };

    // Reads the folders from the environment.
    static DesktopEntries fromEnvironment();
    explicit DesktopEntries(std::vector<std::filesystem::path> const& applicationFolders);

    std::optional<Entry> withIdentifier(std::string_view identifier) const;
    // The entry of a window's WM_CLASS: its StartupWMClass, else an identifier (or the
    // identifier's last dotted part) equal to the class, letter case aside.
    std::optional<Entry> forWindowClass(std::string_view windowClass) const;
    // The entry named so ("Widget Factory"), or with that identifier.
    std::optional<Entry> withName(std::string_view name) const;

    std::vector<Entry> const& entries() const { return m_entries; }

    // An Exec line as an argument list: quoting undone, field codes (%f, %U, ...) dropped.
    static std::vector<std::string> commandLine(std::string_view exec);

private:
    std::vector<Entry> m_entries;
};

}

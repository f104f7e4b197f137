#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/foundation/Result.h"

namespace kit {

// A program that starts when the user logs in.
struct LoginItem {
    // Names the entry: letters, digits, ".", "-" and "_", such as a bundle identifier.
    std::string identifier;
    std::string name;
    std::filesystem::path executable;
    std::vector<std::string> arguments;
    bool operator==(LoginItem const&) const = default;
};

// The programs that start at login, kept as the desktop's autostart entries: one
// "<identifier>.desktop" file each in the user's autostart folder ($XDG_CONFIG_HOME/autostart,
// or MOVIRA_HOME/autostart when that is set, as in tests). Entries other programs wrote are
// read the same way and left alone.
class LoginItems {
public:
    static std::filesystem::path folder();

    // Whether the entry exists and the desktop would start it (not hidden, not switched off).
    static bool isEnabled(std::string const& identifier);
    // The entry as it stands, enabled or not; none when there is none or it cannot be read.
    static std::optional<LoginItem> item(std::string const& identifier);
    // Writes the entry, replacing one of the same identifier.
    static Status enable(LoginItem const& item);
    // Removes the entry; succeeds when there is none.
    static Status disable(std::string const& identifier);
};

}

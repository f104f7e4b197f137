#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "kit/desktop/SimulatedDesktop.h"
#include "kit/foundation/Result.h"

namespace kit {

// Reads a simulated desktop from a JSON file (the format is in docs/simulated-desktop.md).
// A file that cannot be read or does not fit the format gives an error naming the file, the
// place in it and what is wrong; nothing of a desktop that failed to load is kept.
class SimulatedDesktopFile {
public:
    // A larger file is refused before it is read: real desktops take kilobytes.
    static constexpr std::uintmax_t kMaxFileSize = 256u << 20;

    static Result<std::shared_ptr<SimulatedDesktop>> load(std::filesystem::path const& path);
    // `sourceName` stands for the file in messages.
    static Result<std::shared_ptr<SimulatedDesktop>> parse(std::string_view text, std::string const& sourceName);
};

}

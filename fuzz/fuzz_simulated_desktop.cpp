// Arbitrary bytes as a simulated-desktop file: the loader gives a desktop or one line naming the
// file, never a crash, whatever the nesting.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "kit/desktop/SimulatedDesktopFile.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::string_view const text(reinterpret_cast<char const*>(data), size);
    auto desktop = kit::SimulatedDesktopFile::parse(text, "fuzz.json");
    if (desktop)
        return 0;
    auto const& message = desktop.error().message;
    if (!message.starts_with("fuzz.json: ") || message.find('\n') != std::string::npos)
        __builtin_trap();
    return 0;
}

// Arbitrary bytes as the content of a session-store file, compressed and plain: decoding, parsing
// and the walk over whatever parses must neither crash nor misbehave.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "MoviraHelper/capture/FirefoxSessionStoreReader.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::span<std::uint8_t const> const bytes(data, size);
    if (auto decoded = FirefoxSessionStoreReader::decodeSessionStoreData(bytes)) {
        // Exactly the announced size, never more than the reader allows.
        std::int64_t announced = static_cast<std::int32_t>(static_cast<std::uint32_t>(data[8])
            | static_cast<std::uint32_t>(data[9]) << 8 | static_cast<std::uint32_t>(data[10]) << 16
            | static_cast<std::uint32_t>(data[11]) << 24);
        if (static_cast<std::int64_t>(decoded->size()) != announced
            || announced > FirefoxSessionStoreReader::kMaximumDecodedSize)
            __builtin_trap();
    }
    using Format = FirefoxSessionStoreReader::SessionStoreFormat;
    for (auto format : { Format::Compressed, Format::Plain }) {
        auto root = FirefoxSessionStoreReader::sessionStoreRoot(bytes, format);
        if (!root)
            continue;
        for (auto const& title : { std::optional<std::string>(), std::optional<std::string>(""),
                 std::optional<std::string>("Page") })
            (void)FirefoxSessionStoreReader::sessionStoreURLInRoot(*root, title);
    }
    return 0;
}

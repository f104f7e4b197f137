// Arbitrary bytes as one of Safari's string tables (UTF-8 or UTF-16, comments, escapes): the
// reader gives a table or none, never a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fuzz/TemporaryFolder.h"
#include "MoviraHelper/capture/SafariInfoExtractor.h"

namespace {

std::filesystem::path& table()
{
    static std::filesystem::path path;
    return path;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    auto const& folder = fuzzTemporaryFolder("strings");
    table() = folder / SafariInfoExtractor::kStringTableName;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::ofstream(table(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    (void)SafariInfoExtractor::readStringTable(table());
    return 0;
}

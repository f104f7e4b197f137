// Arbitrary bytes as the Info.json of a backup package: the reader accepts a package only with a
// known format and a database file inside it, and refuses everything else without a crash.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "fuzz/TemporaryFolder.h"
#include "frameworks/MoviraUI/BackupPackage.h"

namespace {

std::filesystem::path& package()
{
    static std::filesystem::path path;
    return path;
}

}

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    auto const& folder = fuzzTemporaryFolder("backup");
    package() = folder / ("Fuzz" + std::string(BackupPackage::kExtension));
    std::filesystem::create_directories(package());
    std::ofstream(package() / BackupPackage::kDatabaseFileName) << "";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size)
{
    std::ofstream(package() / BackupPackage::kInfoFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<char const*>(data), static_cast<std::streamsize>(size));
    auto info = BackupPackage::readInfo(package());
    auto database = BackupPackage::databasePath(package());
    // The database is given only for a package whose Info.json passes (a named file may be missing).
    if (database && !info)
        __builtin_trap();
    if (database) {
        // The database a package names lies inside the package.
        auto relative = database->lexically_normal().lexically_relative(package().lexically_normal());
        if (relative.empty() || relative.native().starts_with(".."))
            __builtin_trap();
    }
    return 0;
}

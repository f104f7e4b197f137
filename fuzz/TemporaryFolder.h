#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

// A fresh folder for the files a fuzz target writes, under $TMPDIR (scripts/fuzz points that at
// a folder of the run, removed afterwards).
inline std::filesystem::path const& fuzzTemporaryFolder(char const* name)
{
    static std::filesystem::path const folder = [name] {
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string("movira-fuzz-") + name + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        return std::filesystem::path(pattern);
    }();
    return folder;
}

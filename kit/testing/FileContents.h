#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace kit::testing {

// A file's bytes, whole; empty when it cannot be read.
inline std::string fileContents(std::filesystem::path const& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}

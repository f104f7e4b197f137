#pragma once

#include <filesystem>
#include <memory>
#include <vector>

#include "kit/foundation/Result.h"

namespace kit {

// What the programs ask of the file system directly: whether something exists at a path and
// what a folder holds. One instance serves the process; tests install one of their own to
// answer for paths that exist only on another desktop.
class FileManager {
public:
    virtual ~FileManager() = default;

    static std::shared_ptr<FileManager> defaultManager();
    // nullptr puts back the one over the real file system.
    static void install(std::shared_ptr<FileManager> manager);

    virtual bool fileExistsAtPath(std::filesystem::path const& path) const;
    virtual bool isDirectory(std::filesystem::path const& path) const;
    // The entries of a folder, sorted by name; an error when it cannot be read.
    virtual Result<std::vector<std::filesystem::path>> contentsOfDirectory(std::filesystem::path const& path) const;
};

}

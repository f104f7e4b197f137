#include "kit/foundation/FileManager.h"

#include <algorithm>
#include <mutex>
#include <system_error>

namespace kit {

namespace {

std::mutex g_mutex;

std::shared_ptr<FileManager>& installed()
{
    static std::shared_ptr<FileManager> manager;
    return manager;
}

}

std::shared_ptr<FileManager> FileManager::defaultManager()
{
    std::lock_guard lock(g_mutex);
    if (!installed())
        installed() = std::make_shared<FileManager>();
    return installed();
}

void FileManager::install(std::shared_ptr<FileManager> manager)
{
    std::lock_guard lock(g_mutex);
    installed() = std::move(manager);
}

bool FileManager::fileExistsAtPath(std::filesystem::path const& path) const
{
    std::error_code error;
    return std::filesystem::exists(path, error);
}

bool FileManager::isDirectory(std::filesystem::path const& path) const
{
    std::error_code error;
    return std::filesystem::is_directory(path, error);
}

Result<std::vector<std::filesystem::path>> FileManager::contentsOfDirectory(std::filesystem::path const& path) const
{
    std::error_code error;
    std::filesystem::directory_iterator it(path, error);
    if (error)
        return Error("cannot read the folder " + path.string() + ": " + error.message());
    std::vector<std::filesystem::path> entries;
    for (; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error)
            return Error("cannot read the folder " + path.string() + ": " + error.message());
        entries.push_back(it->path());
    }
    std::sort(entries.begin(), entries.end());
    return entries;
}

}

#include "frameworks/MoviraUI/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include <fmt/format.h>

#include "kit/foundation/Paths.h"

namespace {

namespace fs = std::filesystem;

struct Held {
    std::mutex mutex;
    // Lock file to its open descriptor; never closed while the process runs.
    std::map<fs::path, int> descriptors;
};

Held& held()
{
    static Held state;
    return state;
}

std::string errnoText(int code)
{
    return std::strerror(code);
}

}

int const DataFolderLock::kHeldElsewhere = EWOULDBLOCK;

fs::path DataFolderLock::path()
{
    return kit::Paths::dataFolder() / kFileName;
}

kit::Status DataFolderLock::holdForProcessLifetime(fs::path const& folder)
{
    auto file = folder / kFileName;
    auto& state = held();
    std::lock_guard lock(state.mutex);
    if (state.descriptors.contains(file))
        return {};
    if (auto made = kit::Paths::ensureExists(folder, kit::Paths::Access::Private); !made)
        return made;
    int descriptor = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0)
        return kit::Error(fmt::format("The data folder {} cannot be locked: {}", folder.string(), errnoText(errno)), errno);
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        int code = errno;
        ::close(descriptor);
        if (code != EWOULDBLOCK)
            return kit::Error(fmt::format("The data folder {} cannot be locked: {}", folder.string(), errnoText(code)), code);
        auto other = holder(folder);
        return kit::Error(fmt::format("Another Movira tracker{} is already recording into {}; this one stops so that "
                                      "nothing is recorded twice.",
                              other ? fmt::format(" (process {})", *other) : std::string(), folder.string()),
            kHeldElsewhere);
    }
    // The number only serves the other tracker's message; the lock holds without it.
    auto text = std::to_string(::getpid()) + "\n";
    bool written = ::ftruncate(descriptor, 0) == 0
        && ::pwrite(descriptor, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    (void)written;
    state.descriptors.emplace(file, descriptor);
    return {};
}

std::optional<std::int32_t> DataFolderLock::holder(fs::path const& folder)
{
    int descriptor = ::open((folder / kFileName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (descriptor < 0)
        return std::nullopt;
    char buffer[32] = {};
    auto count = ::read(descriptor, buffer, sizeof buffer - 1);
    ::close(descriptor);
    if (count <= 0)
        return std::nullopt;
    std::int32_t pid = 0;
    auto [end, error] = std::from_chars(buffer, buffer + count, pid);
    if (error != std::errc() || pid <= 0 || (end != buffer + count && *end != '\n'))
        return std::nullopt;
    return pid;
}

void DataFolderLock::releaseAllForTesting()
{
    auto& state = held();
    std::lock_guard lock(state.mutex);
    for (auto const& [file, descriptor] : state.descriptors)
        ::close(descriptor);
    state.descriptors.clear();
}

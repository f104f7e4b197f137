#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>

#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/foundation/Result.h"

// Keeps one tracker per data folder: an exclusive flock on a file in the folder, taken before the
// tracker records anything and held until the process ends, when the kernel lets go of it
// however the process ended. The holder writes its process number into the file, so that a
// tracker that finds the folder taken can say which process has it.
class DataFolderLock {
public:
    DataFolderLock() = delete;

    static constexpr auto kFileName = MVHelper::kHelperLockFileName;
    // errno's EWOULDBLOCK: the error code when another process holds the lock.
    static int const kHeldElsewhere;

    // The lock file of the current data folder.
    static std::filesystem::path path();

    // Takes the lock of `folder` (creating the folder and the file when missing) for the rest
    // of the process; taking it again in the same process succeeds. Fails with kHeldElsewhere
    // and a message naming the folder and the holder when another process has it; the folder
    // is then left exactly as it was.
    static kit::Status holdForProcessLifetime(std::filesystem::path const& folder);

    // The process number the holder of `folder`'s lock wrote, when there is one.
    static std::optional<std::int32_t> holder(std::filesystem::path const& folder);

    // Lets go of every lock this process holds, so that a test can act as another process.
    static void releaseAllForTesting();
};

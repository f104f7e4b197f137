#include "kit/foundation/FileLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "kit/testing/TemporaryHome.h"

namespace {

// Whether another holder could take the lock at this moment (a separate open file, as
// another process would have).
bool canBeTakenElsewhere(std::filesystem::path const& path)
{
    int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool taken = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return taken;
}

}

TEST(FileLock, HoldsTheFileLockedForAsLongAsItLives)
{
    kit::testing::TemporaryHome home;
    auto path = home.root() / "domain.lock";
    {
        kit::FileLock lock(path);
        ASSERT_TRUE(lock.isLocked()) << lock.error();
        EXPECT_TRUE(std::filesystem::exists(path)) << "a missing lock file is made";
        EXPECT_FALSE(canBeTakenElsewhere(path));
    }
    EXPECT_TRUE(canBeTakenElsewhere(path));
}

TEST(FileLock, ALockFileThatCannotBeMadeIsAnErrorNamingIt)
{
    kit::testing::TemporaryHome home;
    auto path = home.root() / "missing" / "domain.lock";
    kit::FileLock lock(path);
    EXPECT_FALSE(lock.isLocked());
    EXPECT_NE(lock.error().find(path.string()), std::string::npos) << lock.error();
}

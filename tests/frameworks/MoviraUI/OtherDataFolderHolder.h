#pragma once

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

#include "frameworks/MoviraUI/DataFolderLock.h"

// Another process holding the lock of a data folder until the test lets it go (or the holder
// goes out of scope).
class OtherDataFolderHolder {
public:
    explicit OtherDataFolderHolder(std::filesystem::path const& folder)
    {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            DataFolderLock::releaseAllForTesting();
            char status = DataFolderLock::holdForProcessLifetime(folder).ok() ? 'y' : 'n';
            (void)!::write(ready[1], &status, 1);
            char ignored;
            (void)!::read(release[0], &ignored, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        char status = 0;
        EXPECT_EQ(::read(ready[0], &status, 1), 1);
        EXPECT_EQ(status, 'y');
        ::close(ready[0]);
        m_release = release[1];
    }
    ~OtherDataFolderHolder() { letGo(); }

    pid_t pid() const { return m_pid; }
    void letGo()
    {
        if (m_release < 0)
            return;
        ::close(m_release);
        m_release = -1;
        int status = 0;
        ::waitpid(m_pid, &status, 0);
    }

private:
    pid_t m_pid = -1;
    int m_release = -1;
};


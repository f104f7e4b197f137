#pragma once

#include <filesystem>
#include <string>

namespace kit {

// Holds a lock file locked exclusively for as long as it lives, so that processes sharing a
// file take turns at it; the lock file is made when missing. The file is opened for each lock
// so that no descriptor (and with it the lock) is shared with a forked child.
class FileLock {
public:
    // Waits until the lock is had, or fails (see isLocked and error).
    explicit FileLock(std::filesystem::path const& path);
    ~FileLock();
    FileLock(FileLock const&) = delete;
    FileLock& operator=(FileLock const&) = delete;

    bool isLocked() const { return m_fd >= 0; }
    // Why the lock could not be had, for a log or an error message.
    std::string const& error() const { return m_error; }

private:
    int m_fd = -1;
    std::string m_error;
};

}

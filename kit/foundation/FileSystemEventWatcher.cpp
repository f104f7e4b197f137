#include "kit/foundation/FileSystemEventWatcher.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "kit/foundation/RunLoop.h"

namespace kit {

namespace {

namespace fs = std::filesystem;

constexpr std::uint32_t kFolderMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM
    | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;
constexpr std::uint32_t kFileMask = IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

std::uint32_t flagsOf(std::uint32_t mask, bool isFolder)
{
    std::uint32_t flags = 0;
    if (mask & IN_CREATE)
        flags |= kFileSystemEventItemCreated;
    if (mask & (IN_DELETE | IN_DELETE_SELF))
        flags |= kFileSystemEventItemRemoved;
    if (mask & (IN_MODIFY | IN_CLOSE_WRITE))
        flags |= kFileSystemEventItemModified;
    if (mask & IN_ATTRIB)
        flags |= kFileSystemEventItemInodeMetaMod;
    if (mask & (IN_MOVED_FROM | IN_MOVED_TO | IN_MOVE_SELF))
        flags |= kFileSystemEventItemRenamed;
    flags |= isFolder ? kFileSystemEventItemIsDir : kFileSystemEventItemIsFile;
    return flags;
}

Error errnoError(std::string const& what, int code)
{
    return Error(what + ": " + std::strerror(code), code);
}

}

std::shared_ptr<FileSystemEventWatcher> FileSystemEventWatcher::create()
{
    return std::make_shared<FileSystemEventWatcher>(Private());
}

std::shared_ptr<FileSystemEventWatcher> FileSystemEventWatcher::shared()
{
    static auto const instance = create();
    return instance;
}

FileSystemEventWatcher::~FileSystemEventWatcher()
{
    stopWatching();
}

void FileSystemEventWatcher::setListener(std::weak_ptr<FileSystemEventWatcherListener> listener)
{
    m_listener = std::move(listener);
}

Status FileSystemEventWatcher::watch(std::vector<fs::path> const& paths)
{
    stopWatching();
    m_inotify = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_inotify < 0)
        return errnoError("cannot watch the file system", errno);
    for (auto const& path : paths) {
        if (auto status = addTree(path); !status) {
            stopWatching();
            return status;
        }
        m_paths.push_back(path);
    }
    startThread();
    return {};
}

Status FileSystemEventWatcher::addTree(fs::path const& path)
{
    std::error_code error;
    auto status = fs::status(path, error);
    if (error || !fs::exists(status))
        return Error("cannot watch " + path.string() + ": it does not exist", ENOENT);
    bool isFolder = fs::is_directory(status);
    if (!addWatch(path, isFolder))
        return errnoError("cannot watch " + path.string(), errno);
    if (!isFolder)
        return {};
    // Folders below are watched too; a folder that cannot be read is left out, not fatal.
    for (auto it = fs::recursive_directory_iterator(path, fs::directory_options::skip_permission_denied, error);
         !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
        if (it->is_directory(error) && !it->is_symlink(error))
            addWatch(it->path(), true);
    }
    return {};
}

bool FileSystemEventWatcher::addWatch(fs::path const& path, bool isFolder)
{
    int descriptor = ::inotify_add_watch(m_inotify, path.c_str(), isFolder ? kFolderMask : kFileMask);
    if (descriptor < 0)
        return false;
    m_watches[descriptor] = { path, isFolder };
    return true;
}

void FileSystemEventWatcher::stopWatching()
{
    stopThread();
    if (m_inotify >= 0)
        ::close(m_inotify);
    m_inotify = -1;
    m_watches.clear();
    m_paths.clear();
}

std::vector<fs::path> FileSystemEventWatcher::watchedPaths() const
{
    return m_paths;
}

void FileSystemEventWatcher::startThread()
{
    if (::pipe2(m_wakePipe, O_NONBLOCK | O_CLOEXEC) != 0) {
        m_wakePipe[0] = m_wakePipe[1] = -1;
        return;
    }
    m_stopping = false;
    m_deliveryQueued = false;
    m_thread = std::thread([this] { waitForEvents(); });
}

void FileSystemEventWatcher::stopThread()
{
    if (m_thread.joinable()) {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_drained.notify_all();
        char byte = 0;
        [[maybe_unused]] auto written = ::write(m_wakePipe[1], &byte, 1);
        m_thread.join();
    }
    for (int& end : m_wakePipe) {
        if (end >= 0)
            ::close(end);
        end = -1;
    }
}

// The thread only waits: when the system has something, it asks the main run loop to read it
// and waits until that happened, so that the reading stays on one thread.
void FileSystemEventWatcher::waitForEvents()
{
    for (;;) {
        pollfd descriptors[] = { { m_inotify, POLLIN, 0 }, { m_wakePipe[0], POLLIN, 0 } };
        if (::poll(descriptors, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (descriptors[1].revents)
            return;
        std::unique_lock lock(m_mutex);
        if (m_stopping)
            return;
        m_deliveryQueued = true;
        RunLoop::main().async([weak = weak_from_this()] {
            auto self = weak.lock();
            if (!self)
                return;
            self->deliverPendingEvents();
            {
                std::lock_guard lock(self->m_mutex);
                self->m_deliveryQueued = false;
            }
            self->m_drained.notify_all();
        });
        m_drained.wait(lock, [this] { return !m_deliveryQueued || m_stopping; });
        if (m_stopping)
            return;
    }
}

int FileSystemEventWatcher::deliverPendingEvents()
{
    if (m_inotify < 0)
        return 0;
    std::vector<FileSystemEvent> events;
    auto add = [&](std::string path, std::uint32_t flags) {
        // Changes to one item that arrive together become one event, as on the desktop.
        if (!events.empty() && events.back().path == path) {
            events.back().flags |= flags;
            return;
        }
        events.push_back({ std::move(path), flags, 0 });
    };
    alignas(inotify_event) char buffer[64 * (sizeof(inotify_event) + NAME_MAX + 1)];
    for (;;) {
        auto length = ::read(m_inotify, buffer, sizeof buffer);
        if (length <= 0)
            break;
        for (char* p = buffer; p < buffer + length;) {
            auto const* event = reinterpret_cast<inotify_event const*>(p);
            p += sizeof(inotify_event) + event->len;
            if (event->mask & IN_Q_OVERFLOW) {
                if (!m_paths.empty())
                    add(m_paths.front().string(), kFileSystemEventMustScanSubDirs);
                continue;
            }
            auto watch = m_watches.find(event->wd);
            if (watch == m_watches.end())
                continue;
            if (event->mask & IN_IGNORED) {
                m_watches.erase(watch);
                continue;
            }
            auto const& watched = watch->second;
            auto path = event->len > 0 ? watched.path / event->name : watched.path;
            // Events of a watched item itself do not say whether it is a folder.
            auto flags = flagsOf(event->mask, event->len > 0 ? (event->mask & IN_ISDIR) != 0 : watched.isFolder);
            bool isRoot = event->len == 0 && std::find(m_paths.begin(), m_paths.end(), path) != m_paths.end();
            if (isRoot && (event->mask & (IN_DELETE_SELF | IN_MOVE_SELF)))
                flags |= kFileSystemEventRootChanged;
            // A folder inside a watched one has its own events only once the folder is
            // watched: the event of the folder itself reports its content up to then.
            if ((event->mask & IN_ISDIR) && (event->mask & (IN_CREATE | IN_MOVED_TO)))
                (void)addTree(path);
            if (event->len == 0 && !isRoot)
                continue; // a subfolder's own deletion is reported by its parent
            add(path.string(), flags);
        }
    }
    auto listener = m_listener.lock();
    for (auto& event : events) {
        event.identifier = m_nextIdentifier++;
        if (listener)
            listener->fileSystemEventWatcherDidReceiveEvent(*this, event);
    }
    return static_cast<int>(events.size());
}

}

#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/foundation/Result.h"

namespace kit {

// Flags of a file-system event, with the platform's raw values; an event carries several.
constexpr std::uint32_t kFileSystemEventMustScanSubDirs = 0x00000001; // events were lost below the path
constexpr std::uint32_t kFileSystemEventRootChanged = 0x00000020; // a watched path itself went away
constexpr std::uint32_t kFileSystemEventItemCreated = 0x00000100;
constexpr std::uint32_t kFileSystemEventItemRemoved = 0x00000200;
constexpr std::uint32_t kFileSystemEventItemInodeMetaMod = 0x00000400;
constexpr std::uint32_t kFileSystemEventItemRenamed = 0x00000800;
constexpr std::uint32_t kFileSystemEventItemModified = 0x00001000;
constexpr std::uint32_t kFileSystemEventItemIsFile = 0x00010000;
constexpr std::uint32_t kFileSystemEventItemIsDir = 0x00020000;

struct FileSystemEvent {
    std::string path;
    std::uint32_t flags = 0;
    // Rises with every event of the watcher.
    std::uint64_t identifier = 0;
};

class FileSystemEventWatcher;

class FileSystemEventWatcherListener {
public:
    virtual ~FileSystemEventWatcherListener() = default;
    virtual void fileSystemEventWatcherDidReceiveEvent(FileSystemEventWatcher& watcher, FileSystemEvent const& event) = 0;
};

// Reports changes to files and folders at and below the watched paths (on inotify), one event
// per changed item with the flags of what happened; changes to one item that arrive together
// come as one event. A thread of its own waits for the system and hands the events to the
// listener on the main run loop. The listener is held weakly.
class FileSystemEventWatcher : public std::enable_shared_from_this<FileSystemEventWatcher> {
    struct Private { };

public:
    static std::shared_ptr<FileSystemEventWatcher> create();
    explicit FileSystemEventWatcher(Private) { }
    // The watcher of the process, for the program's own folder.
    static std::shared_ptr<FileSystemEventWatcher> shared();
    ~FileSystemEventWatcher();
    FileSystemEventWatcher(FileSystemEventWatcher const&) = delete;
    FileSystemEventWatcher& operator=(FileSystemEventWatcher const&) = delete;

    void setListener(std::weak_ptr<FileSystemEventWatcherListener> listener);

    // Watches these paths (folders with everything below them, or single files) instead of the
    // ones before. Fails, watching nothing, when a path does not exist or cannot be watched.
    Status watch(std::vector<std::filesystem::path> const& paths);
    void stopWatching();
    std::vector<std::filesystem::path> watchedPaths() const;

    // Reads what the system reported so far and hands it to the listener at once, on the
    // calling thread; gives the number of events. The main run loop does this by itself;
    // tests call it after a change to see its events without waiting.
    int deliverPendingEvents();

private:
    Status addTree(std::filesystem::path const& path);
    bool addWatch(std::filesystem::path const& path, bool isFolder);
    void startThread();
    void stopThread();
    void waitForEvents();

    std::weak_ptr<FileSystemEventWatcherListener> m_listener;
    std::vector<std::filesystem::path> m_paths;
    int m_inotify = -1;
    int m_wakePipe[2] = { -1, -1 };
    struct Watch {
        std::filesystem::path path;
        bool isFolder = false;
    };
    std::map<int, Watch> m_watches;
    std::uint64_t m_nextIdentifier = 1;

    std::mutex m_mutex;
    std::condition_variable m_drained;
    bool m_deliveryQueued = false;
    bool m_stopping = false;
    std::thread m_thread;
};

}

#include "kit/foundation/FileSystemEventWatcher.h"

#include <chrono>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

class RecordingListener final : public FileSystemEventWatcherListener {
public:
    void fileSystemEventWatcherDidReceiveEvent(FileSystemEventWatcher&, FileSystemEvent const& event) override
    {
        events.push_back(event);
    }
    std::vector<FileSystemEvent> events;
};

class FileSystemEventWatcherTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        watcher->setListener(listener);
    }
    void TearDown() override
    {
        watcher->stopWatching();
    }

    // The events since the last call, as "path relative to the folder: flags".
    std::vector<std::string> takeEvents()
    {
        watcher->deliverPendingEvents();
        std::vector<std::string> result;
        for (auto const& event : listener->events)
            result.push_back(fs::path(event.path).lexically_relative(folder).string() + ": " + describe(event.flags));
        listener->events.clear();
        return result;
    }

    static std::string describe(std::uint32_t flags)
    {
        std::string text;
        auto add = [&](std::uint32_t flag, char const* name) {
            if (flags & flag)
                text += text.empty() ? name : std::string(" ") + name;
        };
        add(kFileSystemEventItemCreated, "created");
        add(kFileSystemEventItemRemoved, "removed");
        add(kFileSystemEventItemRenamed, "renamed");
        add(kFileSystemEventItemModified, "modified");
        add(kFileSystemEventItemInodeMetaMod, "meta");
        add(kFileSystemEventRootChanged, "root");
        add(kFileSystemEventItemIsDir, "dir");
        add(kFileSystemEventItemIsFile, "file");
        return text;
    }

    static void write(fs::path const& path, char const* text) { std::ofstream(path, std::ios::trunc) << text; }

    testing::ManualClock clock;
    testing::TemporaryHome home;
    fs::path folder = home.root();
    std::shared_ptr<FileSystemEventWatcher> watcher = FileSystemEventWatcher::create();
    std::shared_ptr<RecordingListener> listener = std::make_shared<RecordingListener>();
};

TEST_F(FileSystemEventWatcherTest, ChangesBelowAWatchedFolderArriveOneEventPerItem)
{
    fs::create_directories(folder / "Contents/MacOS");
    ASSERT_TRUE(watcher->watch({ folder }).ok());
    EXPECT_EQ(watcher->watchedPaths(), std::vector<fs::path> { folder });

    write(folder / "Contents/MacOS/MoviraHelper", "new build");
    EXPECT_EQ(takeEvents(), std::vector<std::string> { "Contents/MacOS/MoviraHelper: created modified file" });

    write(folder / "Contents/MacOS/MoviraHelper", "newer build");
    fs::rename(folder / "Contents/MacOS/MoviraHelper", folder / "Contents/MacOS/Old");
    fs::remove(folder / "Contents/MacOS/Old");
    EXPECT_EQ(takeEvents(),
        (std::vector<std::string> { "Contents/MacOS/MoviraHelper: renamed modified file", "Contents/MacOS/Old: removed renamed file" }));
    EXPECT_TRUE(takeEvents().empty());
}

TEST_F(FileSystemEventWatcherTest, AFolderMadeLaterIsWatchedToo)
{
    ASSERT_TRUE(watcher->watch({ folder }).ok());
    fs::create_directory(folder / "Frameworks");
    EXPECT_EQ(takeEvents(), std::vector<std::string> { "Frameworks: created dir" });
    write(folder / "Frameworks/libkit.so", "x");
    EXPECT_EQ(takeEvents(), std::vector<std::string> { "Frameworks/libkit.so: created modified file" });
}

TEST_F(FileSystemEventWatcherTest, TheWatchedFolderGoingAwayIsARootChange)
{
    auto watched = folder / "Movira.app";
    fs::create_directory(watched);
    ASSERT_TRUE(watcher->watch({ watched }).ok());
    fs::remove(watched);
    auto events = takeEvents();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back(), "Movira.app: removed root dir");
}

TEST_F(FileSystemEventWatcherTest, EventIdentifiersRise)
{
    ASSERT_TRUE(watcher->watch({ folder }).ok());
    write(folder / "a", "1");
    write(folder / "b", "2");
    watcher->deliverPendingEvents();
    ASSERT_EQ(listener->events.size(), 2u);
    EXPECT_LT(listener->events[0].identifier, listener->events[1].identifier);
}

TEST_F(FileSystemEventWatcherTest, APathThatDoesNotExistCannotBeWatched)
{
    auto status = watcher->watch({ folder, folder / "missing" });
    ASSERT_FALSE(status.ok());
    EXPECT_NE(status.error().message.find("missing"), std::string::npos);
    EXPECT_TRUE(watcher->watchedPaths().empty());
}

TEST_F(FileSystemEventWatcherTest, EventsReachTheListenerThroughTheMainRunLoopByThemselves)
{
    ASSERT_TRUE(watcher->watch({ folder }).ok());
    write(folder / "update", "x");
    // The watcher's thread hands the reading to the main run loop; wait for it to do so.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!RunLoop::main().hasPendingWork() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::yield();
    clock.runUntilIdle();
    ASSERT_EQ(listener->events.size(), 1u);
    EXPECT_EQ(listener->events[0].path, (folder / "update").string());
}

}
}

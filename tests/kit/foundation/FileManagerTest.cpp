#include "kit/foundation/FileManager.h"

#include <gtest/gtest.h>

#include <fstream>

#include "kit/testing/TemporaryHome.h"

namespace {

// Answers for a desktop that has one preference pane file.
class OnePaneFileManager : public kit::FileManager {
public:
    bool fileExistsAtPath(std::filesystem::path const& path) const override { return path == "/System/Pane.prefPane"; }
};

TEST(FileManager, ListsAFolderSortedAndReportsWhatCannotBeRead)
{
    kit::testing::TemporaryHome home;
    auto folder = home.root() / "list";
    std::filesystem::create_directories(folder / "b");
    std::ofstream(folder / "c.txt") << "x";
    std::ofstream(folder / "a.txt") << "x";
    auto manager = kit::FileManager::defaultManager();
    auto entries = manager->contentsOfDirectory(folder);
    ASSERT_TRUE(entries.ok());
    EXPECT_EQ(entries.value(), (std::vector<std::filesystem::path> { folder / "a.txt", folder / "b", folder / "c.txt" }));
    EXPECT_TRUE(manager->isDirectory(folder / "b"));
    EXPECT_TRUE(manager->fileExistsAtPath(folder / "a.txt"));
    EXPECT_FALSE(manager->fileExistsAtPath(folder / "missing"));
    EXPECT_FALSE(manager->contentsOfDirectory(folder / "missing").ok());
}

TEST(FileManager, ATestInstallsItsOwnAndPutsTheRealOneBack)
{
    kit::FileManager::install(std::make_shared<OnePaneFileManager>());
    EXPECT_TRUE(kit::FileManager::defaultManager()->fileExistsAtPath("/System/Pane.prefPane"));
    kit::FileManager::install(nullptr);
    EXPECT_FALSE(kit::FileManager::defaultManager()->fileExistsAtPath("/System/Pane.prefPane"));
    EXPECT_TRUE(kit::FileManager::defaultManager()->fileExistsAtPath("/"));
}

}

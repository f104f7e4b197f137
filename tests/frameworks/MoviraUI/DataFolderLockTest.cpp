#include "frameworks/MoviraUI/DataFolderLock.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include <unistd.h>

#include "kit/foundation/Paths.h"
#include "kit/testing/TemporaryHome.h"
#include "tests/frameworks/MoviraUI/OtherDataFolderHolder.h"

namespace {

namespace fs = std::filesystem;

class DataFolderLockTest : public ::testing::Test {
protected:
    ~DataFolderLockTest() override { DataFolderLock::releaseAllForTesting(); }

    kit::testing::TemporaryHome m_home;
    fs::path m_folder = kit::Paths::dataFolder();
};

TEST_F(DataFolderLockTest, ASecondProcessOnTheFolderIsRefusedAndToldWhoHoldsIt)
{
    OtherDataFolderHolder other(m_folder);
    auto taken = DataFolderLock::holdForProcessLifetime(m_folder);
    ASSERT_FALSE(taken.ok());
    EXPECT_EQ(taken.error().code, DataFolderLock::kHeldElsewhere);
    EXPECT_EQ(taken.error().message,
        "Another Movira tracker (process " + std::to_string(other.pid()) + ") is already recording into " + m_folder.string()
            + "; this one stops so that nothing is recorded twice.");
    EXPECT_EQ(DataFolderLock::holder(m_folder), other.pid());

    // Once the holder has ended, however it ended, the folder is free.
    other.letGo();
    EXPECT_TRUE(DataFolderLock::holdForProcessLifetime(m_folder).ok());
    EXPECT_EQ(DataFolderLock::holder(m_folder), ::getpid());
}

TEST_F(DataFolderLockTest, ProcessesOnDifferentFoldersEachHoldTheirOwn)
{
    OtherDataFolderHolder other(m_home.root() / "elsewhere");
    EXPECT_TRUE(DataFolderLock::holdForProcessLifetime(m_folder).ok());
    EXPECT_TRUE(DataFolderLock::holdForProcessLifetime(m_folder).ok()) << "taking it again in the holder succeeds";
    EXPECT_TRUE(fs::is_regular_file(m_folder / DataFolderLock::kFileName));
}

TEST_F(DataFolderLockTest, AFolderThatCannotHoldTheFileIsAnError)
{
    fs::create_directories(m_folder.parent_path());
    std::ofstream(m_folder) << "a file where the folder should be";
    auto taken = DataFolderLock::holdForProcessLifetime(m_folder);
    ASSERT_FALSE(taken.ok());
    EXPECT_NE(taken.error().code, DataFolderLock::kHeldElsewhere);
}

TEST_F(DataFolderLockTest, AHolderNumberIsReadOnlyFromAWellFormedFile)
{
    fs::create_directories(m_folder);
    for (auto const& [text, expected] : std::vector<std::pair<std::string, std::optional<std::int32_t>>> {
             { "123\n", 123 }, { "", std::nullopt }, { "12x\n", std::nullopt }, { "-5\n", std::nullopt }, { "99999999999\n", std::nullopt } }) {
        SCOPED_TRACE(text);
        std::ofstream(m_folder / DataFolderLock::kFileName, std::ios::trunc) << text;
        EXPECT_EQ(DataFolderLock::holder(m_folder), expected);
    }
}

}

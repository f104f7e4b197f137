#include "frameworks/MoviraUI/BackupPackage.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class BackupPackageTest : public ::testing::Test {
protected:
    // A package with the given Info.json text and an (empty) database file.
    fs::path package(std::string const& name, std::optional<std::string> const& info)
    {
        auto path = home.root() / (name + BackupPackage::kExtension);
        fs::create_directories(path);
        if (info)
            std::ofstream(path / BackupPackage::kInfoFileName) << *info;
        std::ofstream(path / BackupPackage::kDatabaseFileName) << "";
        return path;
    }

    kit::testing::ManualClock clock;
    TemporaryHome home;
};

TEST_F(BackupPackageTest, OnlyAWellFormedPackageIsRead)
{
    struct Case {
        char const* name;
        std::optional<std::string> info;
        bool readable;
    };
    std::vector<Case> const cases = {
        { "complete", R"({"formatVersion":1,"createdAt":"2026-12-21T09:00:00.000Z","database":"Movira.sqlite","automatic":true})", true },
        { "no Info.json", std::nullopt, false },
        { "not JSON", "Movira backup", false },
        { "not an object", "[1]", false },
        { "a newer format", R"({"formatVersion":2,"createdAt":"2026-12-21T09:00:00.000Z","database":"Movira.sqlite"})", false },
        { "no format", R"({"createdAt":"2026-12-21T09:00:00.000Z","database":"Movira.sqlite"})", false },
        { "no date", R"({"formatVersion":1,"database":"Movira.sqlite"})", false },
        { "a database outside the package", R"({"formatVersion":1,"createdAt":"2026-12-21T09:00:00.000Z","database":"../Movira.sqlite"})", false },
        { "a database in a subfolder", R"({"formatVersion":1,"createdAt":"2026-12-21T09:00:00.000Z","database":"a/Movira.sqlite"})", false },
        { "a database of the wrong type", R"({"formatVersion":1,"createdAt":"2026-12-21T09:00:00.000Z","database":7})", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto path = package(c.name, c.info);
        auto info = BackupPackage::readInfo(path);
        EXPECT_EQ(info.ok(), c.readable) << (info.ok() ? "" : info.error().message);
        EXPECT_EQ(BackupPackage::databasePath(path).ok(), c.readable);
    }
    auto info = BackupPackage::readInfo(package("complete", cases[0].info));
    ASSERT_TRUE(info.ok());
    EXPECT_EQ(info->createdAt, kit::Date(1797843600.0));
    EXPECT_TRUE(info->isAutomatic);
}

TEST_F(BackupPackageTest, ADatabaseThatIsALinkIsRefused)
{
    auto path = package("linked", R"({"formatVersion":1,"createdAt":"2026-12-21T09:00:00.000Z","database":"Movira.sqlite"})");
    fs::remove(path / BackupPackage::kDatabaseFileName);
    std::ofstream(home.root() / "elsewhere.sqlite") << "";
    fs::create_symlink(home.root() / "elsewhere.sqlite", path / BackupPackage::kDatabaseFileName);
    EXPECT_FALSE(BackupPackage::databasePath(path).ok());
}

TEST_F(BackupPackageTest, AFailedBackupLeavesNoPackage)
{
    // The open database's file is replaced by one that is not a database: the copy cannot read it.
    auto path = home.root() / "Movira.sqlite";
    auto opened = PotentiallyMutableDatabase::open(path);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    for (auto const* suffix : { "", "-wal", "-shm" })
        fs::remove(path.string() + suffix);
    std::ofstream(path) << std::string(8192, 'x');
    auto folder = home.root() / "backups";
    auto made = BackupPackage::createAutomatic(**opened, folder, "test");
    EXPECT_FALSE(made.ok());
    EXPECT_TRUE(fs::is_empty(folder));
}

}

#include "kit/foundation/Paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <sys/stat.h>

#include "kit/testing/TemporaryHome.h"

using kit::Paths;
namespace fs = std::filesystem;

namespace {

// Points HOME, MOVIRA_HOME and the XDG variables at a fresh folder and puts them back afterwards.
class PathsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (auto const* name : { "HOME", "MOVIRA_HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME" }) {
            char const* value = std::getenv(name);
            m_saved[name] = value ? std::optional<std::string>(value) : std::nullopt;
            ::unsetenv(name);
        }
        m_root = m_home.root();
        ::setenv("HOME", (m_root / "home").c_str(), 1);
    }

    void TearDown() override
    {
        for (auto const& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
    }

    static mode_t modeOf(fs::path const& path)
    {
        struct stat info {};
        EXPECT_EQ(::stat(path.c_str(), &info), 0) << path;
        return info.st_mode & 07777;
    }

    // Made before SetUp clears the variables; it removes the folder and restores MOVIRA_HOME last.
    kit::testing::TemporaryHome m_home;
    fs::path m_root;
    std::map<std::string, std::optional<std::string>> m_saved;
};

struct FolderCase {
    char const* name;
    Paths::Folder folder;
    char const* expected;
};

}

TEST_F(PathsTest, MoviraHomeHoldsEveryFolder)
{
    ::setenv("MOVIRA_HOME", (m_root / "m").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (m_root / "config").c_str(), 1);
    FolderCase const cases[] = {
        { "settings", Paths::Folder::Settings, "m/settings" },
        { "data", Paths::Folder::Data, "m/data" },
        { "backups", Paths::Folder::Backups, "m/data/backups" },
        { "logs", Paths::Folder::Logs, "m/data/logs" },
        { "documents", Paths::Folder::Documents, "m/Documents" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Paths::folder(c.folder), m_root / c.expected);
    }
    EXPECT_EQ(Paths::settingsFolder(), m_root / "m/settings");
}

TEST_F(PathsTest, XDGFoldersWithoutMoviraHome)
{
    struct Case {
        char const* name;
        char const* configHome;
        char const* dataHome;
        char const* settings;
        char const* data;
    };
    auto const absoluteConfig = (m_root / "cfg").string();
    auto const absoluteData = (m_root / "dat").string();
    Case const cases[] = {
        { "unset", nullptr, nullptr, "home/.config/movira", "home/.local/share/movira" },
        { "set", absoluteConfig.c_str(), absoluteData.c_str(), "cfg/movira", "dat/movira" },
        // Relative values are not valid XDG folders and are ignored.
        { "relative", "cfg", "dat", "home/.config/movira", "home/.local/share/movira" },
        { "empty", "", "", "home/.config/movira", "home/.local/share/movira" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        c.configHome ? ::setenv("XDG_CONFIG_HOME", c.configHome, 1) : ::unsetenv("XDG_CONFIG_HOME");
        c.dataHome ? ::setenv("XDG_DATA_HOME", c.dataHome, 1) : ::unsetenv("XDG_DATA_HOME");
        EXPECT_EQ(Paths::settingsFolder(), m_root / c.settings);
        EXPECT_EQ(Paths::dataFolder(), m_root / c.data);
        EXPECT_EQ(Paths::backupsFolder(), m_root / c.data / "backups");
        EXPECT_EQ(Paths::logsFolder(), m_root / c.data / "logs");
    }
}

TEST_F(PathsTest, DocumentsFolderFollowsUserDirs)
{
    struct Case {
        char const* name;
        std::optional<std::string> file;
        fs::path expected;
    };
    auto const absolute = (m_root / "elsewhere docs").string();
    Case const cases[] = {
        { "no file", std::nullopt, m_root / "home/Documents" },
        { "under home", "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n",
            m_root / "home/Dokumente" },
        { "absolute with escapes", "XDG_DOCUMENTS_DIR=\"" + absolute + "\\\"\"\n", absolute + "\"" },
        { "last one wins", "XDG_DOCUMENTS_DIR=\"$HOME/a\"\nXDG_DOCUMENTS_DIR=\"$HOME/b\"\n", m_root / "home/b" },
        { "relative is ignored", "XDG_DOCUMENTS_DIR=\"docs\"\n", m_root / "home/Documents" },
        { "unquoted is ignored", "XDG_DOCUMENTS_DIR=$HOME/x\n", m_root / "home/Documents" },
        { "$HOMEX is not $HOME", "XDG_DOCUMENTS_DIR=\"$HOMEX/y\"\n", m_root / "home/Documents" },
    };
    ::setenv("XDG_CONFIG_HOME", (m_root / "cfg").c_str(), 1);
    fs::create_directories(m_root / "cfg");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(m_root / "cfg/user-dirs.dirs");
        if (c.file)
            std::ofstream(m_root / "cfg/user-dirs.dirs") << *c.file;
        EXPECT_EQ(Paths::documentsFolder(), c.expected);
    }
}

TEST_F(PathsTest, EnvironmentIsReadOnEveryCall)
{
    ::setenv("MOVIRA_HOME", (m_root / "one").c_str(), 1);
    EXPECT_EQ(Paths::settingsFolder(), m_root / "one/settings");
    ::setenv("MOVIRA_HOME", (m_root / "two").c_str(), 1);
    EXPECT_EQ(Paths::settingsFolder(), m_root / "two/settings");
    ::unsetenv("MOVIRA_HOME");
    EXPECT_EQ(Paths::settingsFolder(), m_root / "home/.config/movira");
}

TEST_F(PathsTest, EnsureExistsCreatesPrivateAndSharedFolders)
{
    ::setenv("MOVIRA_HOME", (m_root / "m").c_str(), 1);
    mode_t previousMask = ::umask(022);
    auto logs = Paths::ensureExists(Paths::Folder::Logs);
    auto documents = Paths::ensureExists(Paths::Folder::Documents);
    ::umask(previousMask);

    ASSERT_TRUE(logs.ok()) << logs.error().message;
    EXPECT_EQ(logs.value(), m_root / "m/data/logs");
    EXPECT_EQ(modeOf(m_root / "m"), 0700u);
    EXPECT_EQ(modeOf(m_root / "m/data"), 0700u);
    EXPECT_EQ(modeOf(m_root / "m/data/logs"), 0700u);
    ASSERT_TRUE(documents.ok()) << documents.error().message;
    EXPECT_EQ(modeOf(m_root / "m/Documents"), 0755u);
}

TEST_F(PathsTest, EnsureExistsLeavesExistingFoldersAlone)
{
    ::setenv("MOVIRA_HOME", (m_root / "m").c_str(), 1);
    fs::create_directories(m_root / "m/settings");
    ::chmod((m_root / "m/settings").c_str(), 0750);
    auto settings = Paths::ensureExists(Paths::Folder::Settings);
    ASSERT_TRUE(settings.ok()) << settings.error().message;
    EXPECT_EQ(modeOf(m_root / "m/settings"), 0750u);
    // A second call on an existing folder is fine too.
    EXPECT_TRUE(Paths::ensureExists(Paths::Folder::Settings).ok());
}

TEST_F(PathsTest, EnsureExistsFailsWhenAFileIsInTheWay)
{
    ::setenv("MOVIRA_HOME", (m_root / "m").c_str(), 1);
    fs::create_directories(m_root / "m");
    std::ofstream(m_root / "m/data") << "not a folder";
    auto backups = Paths::ensureExists(Paths::Folder::Backups);
    ASSERT_FALSE(backups.ok());
    EXPECT_NE(backups.error().message.find("m/data"), std::string::npos) << backups.error().message;
    EXPECT_FALSE(Paths::ensureExists(Paths::Folder::Data).ok());
    EXPECT_FALSE(Paths::ensureExists(fs::path(), Paths::Access::Private).ok());
}

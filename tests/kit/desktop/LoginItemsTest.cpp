#include "kit/desktop/LoginItems.h"

#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "kit/testing/TemporaryHome.h"

namespace kit {
namespace {

namespace fs = std::filesystem;

class LoginItemsTest : public ::testing::Test {
protected:
    static std::string contents(fs::path const& path)
    {
        std::ifstream file(path);
        std::ostringstream out;
        out << file.rdbuf();
        return out.str();
    }

    testing::TemporaryHome temporaryHome;
    fs::path home = temporaryHome.root();
};

TEST_F(LoginItemsTest, EnablingWritesAnAutostartEntryUnderTheHomeFolder)
{
    EXPECT_EQ(LoginItems::folder(), home / "autostart");
    EXPECT_FALSE(LoginItems::isEnabled("info.quenfold.MoviraHelper"));
    ASSERT_TRUE(LoginItems::enable({ "info.quenfold.MoviraHelper", "Movira Tracker", "/opt/movira/bin/MoviraHelper", {} }).ok());
    EXPECT_TRUE(LoginItems::isEnabled("info.quenfold.MoviraHelper"));
    EXPECT_EQ(contents(home / "autostart/info.quenfold.MoviraHelper.desktop"),
        "[Desktop Entry]\nType=Application\nName=Movira Tracker\nExec=\"/opt/movira/bin/MoviraHelper\"\n"
        "X-GNOME-Autostart-enabled=true\n");

    ASSERT_TRUE(LoginItems::disable("info.quenfold.MoviraHelper").ok());
    EXPECT_FALSE(LoginItems::isEnabled("info.quenfold.MoviraHelper"));
    EXPECT_FALSE(fs::exists(home / "autostart/info.quenfold.MoviraHelper.desktop"));
    EXPECT_TRUE(LoginItems::disable("info.quenfold.MoviraHelper").ok());
}

TEST_F(LoginItemsTest, TheCommandComesBackAsItWasGivenWhateverItHolds)
{
    LoginItem item { "com.example.Tool", "Tool\\Helper", "/opt/My Tools/tool", { "--say", "\"hi\" $HOME `x` 100% \\n" } };
    ASSERT_TRUE(LoginItems::enable(item).ok());
    EXPECT_EQ(LoginItems::item("com.example.Tool"), item);
}

TEST_F(LoginItemsTest, AnEntryTheDesktopWouldNotStartIsNotEnabled)
{
    struct Case {
        char const* name;
        char const* entry;
        bool enabled;
    };
    Case const cases[] = {
        { "plain", "[Desktop Entry]\nType=Application\nExec=/usr/bin/tool\n", true },
        { "hidden", "[Desktop Entry]\nType=Application\nExec=/usr/bin/tool\nHidden=true\n", false },
        { "switched off", "[Desktop Entry]\nType=Application\nExec=/usr/bin/tool\nX-GNOME-Autostart-enabled=false\n", false },
        { "no command", "[Desktop Entry]\nType=Application\n", false },
        { "other group", "[Desktop Action x]\nType=Application\nExec=/usr/bin/tool\n", false },
    };
    fs::create_directories(home / "autostart");
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(home / "autostart/com.example.Other.desktop", std::ios::trunc) << c.entry;
        EXPECT_EQ(LoginItems::isEnabled("com.example.Other"), c.enabled);
    }
}

TEST_F(LoginItemsTest, AnIdentifierThatIsNoFileNameIsRefused)
{
    for (auto identifier : { "", "../evil", "a/b", ".hidden", "two words" }) {
        SCOPED_TRACE(identifier);
        EXPECT_FALSE(LoginItems::enable({ identifier, "x", "/usr/bin/x", {} }).ok());
        EXPECT_FALSE(LoginItems::disable(identifier).ok());
        EXPECT_FALSE(LoginItems::isEnabled(identifier));
    }
    EXPECT_FALSE(LoginItems::enable({ "com.example.x", "x", "relative/x", {} }).ok());
    EXPECT_FALSE(LoginItems::enable({ "com.example.x", "x", "/usr/bin/x", { "two\nlines" } }).ok());
    EXPECT_FALSE(fs::exists(home / "evil.desktop"));
}

}
}

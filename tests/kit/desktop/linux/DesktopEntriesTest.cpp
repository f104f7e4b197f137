#include "kit/desktop/linux/DesktopEntries.h"

#include <gtest/gtest.h>

#include <fstream>

#include <unistd.h>

#include "kit/desktop/linux/XConnection.h"

namespace {

namespace fs = std::filesystem;

void write(fs::path const& path, std::string const& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

TEST(DesktopEntriesTest, AnEntryIsFoundByIdentifierWindowClassOrName)
{
    auto folder = fs::temp_directory_path() / ("desktop-entries-" + std::to_string(getpid()));
    fs::remove_all(folder);
    auto user = folder / "user";
    auto system = folder / "system";
    write(system / "debian-xterm.desktop", "[Desktop Entry]\nName=XTerm\nName[de]=XTerm de\nExec=xterm\nType=Application\nStartupWMClass=XTerm\n");
    write(system / "gtk3-widget-factory.desktop", "[Desktop Entry]\nType=Application\nName=Widget Factory\nExec=gtk3-widget-factory\n");
    write(system / "org.gnome.Maps.desktop", "[Desktop Entry]\nType=Application\nName=Maps\nExec=gnome-maps %U\n");
    write(system / "kde" / "okular.desktop", "[Desktop Entry]\nType=Application\nName=Okular\nExec=okular %f\n");
    write(system / "gone.desktop", "[Desktop Entry]\nType=Application\nName=Gone\nHidden=true\n");
    write(system / "link.desktop", "[Desktop Entry]\nType=Link\nName=Link\n");
    // The user's folder hides the system's entry of the same identifier.
    write(user / "org.gnome.Maps.desktop", "[Desktop Entry]\nType=Application\nName=My Maps\nExec=my-maps\n");
    kit::DesktopEntries entries({ user, system });

    struct Case {
        char const* name;
        std::optional<kit::DesktopEntries::Entry> found;
        std::optional<std::string> identifier;
    };
    Case const cases[] {
        { "identifier", entries.withIdentifier("debian-xterm"), "debian-xterm" },
        { "StartupWMClass", entries.forWindowClass("XTerm"), "debian-xterm" },
        { "class equal to the identifier, letter case aside", entries.forWindowClass("Gtk3-widget-factory"), "gtk3-widget-factory" },
        { "class equal to the identifier's last part", entries.forWindowClass("maps"), "org.gnome.Maps" },
        { "sub-folders joined with a dash", entries.withIdentifier("kde-okular"), "kde-okular" },
        { "name", entries.withName("Widget Factory"), "gtk3-widget-factory" },
        { "no such class", entries.forWindowClass("Nothing"), std::nullopt },
        { "an empty class matches nothing", entries.forWindowClass(""), std::nullopt },
        { "hidden entries are not installed", entries.withIdentifier("gone"), std::nullopt },
        { "links are not applications", entries.withIdentifier("link"), std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.found ? std::optional(c.found->identifier) : std::nullopt, c.identifier);
    }
    EXPECT_EQ(entries.withIdentifier("org.gnome.Maps")->name, "My Maps");
    EXPECT_EQ(entries.withIdentifier("debian-xterm")->name, "XTerm");
    fs::remove_all(folder);
}

TEST(DesktopEntriesTest, ExecLinesBecomeArgumentListsWithoutFieldCodes)
{
    struct Case {
        char const* exec;
        std::vector<std::string> arguments;
    };
    Case const cases[] {
        { "xterm", { "xterm" } },
        { "gnome-maps %U", { "gnome-maps" } },
        { "  app  --flag   %f ", { "app", "--flag" } },
        { "\"/opt/My App/run\" --name \"a \\\"quoted\\\" word\"", { "/opt/My App/run", "--name", "a \"quoted\" word" } },
        { "progress 100%%", { "progress", "100%" } },
        { "sh -c \"\"", { "sh", "-c", "" } },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.exec);
        EXPECT_EQ(kit::DesktopEntries::commandLine(c.exec), c.arguments);
    }
}

TEST(XConnectionTextTest, OtherProgramsTextIsCheckedAsUTF8)
{
    struct Case {
        char const* name;
        std::string bytes;
        bool mayBeCut;
        std::optional<std::string> expected;
    };
    Case const cases[] {
        { "plain", "Inbox", false, "Inbox" },
        { "accents and emoji", "Caf\xC3\xA9 \xF0\x9F\x98\x80", false, "Caf\xC3\xA9 \xF0\x9F\x98\x80" },
        { "a stray byte", "ab\xFF", false, std::nullopt },
        { "an overlong slash", "\xC0\xAF", false, std::nullopt },
        { "a surrogate", "\xED\xA0\x80", false, std::nullopt },
        { "past U+10FFFF", "\xF4\x90\x80\x80", false, std::nullopt },
        { "cut inside a character, known to be cut", "ok\xE2\x82", true, "ok" },
        { "cut inside a character, not known to be cut", "ok\xE2\x82", false, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kit::utf8Prefix(c.bytes, c.mayBeCut), c.expected);
    }
    EXPECT_EQ(kit::latin1ToUtf8("Caf\xE9"), "Caf\xC3\xA9");
}

}

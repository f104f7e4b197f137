#include "MoviraHelper/app/AccessibilityDumper.h"

#include <gtest/gtest.h>

#include <sstream>

#include "TrackerTestSupport.h"
#include "kit/desktop/AXElement.h"
#include "kit/foundation/Paths.h"

using namespace tracker_testing;

namespace {

class AccessibilityDumperTest : public ::testing::Test {
protected:
    AccessibilityDumperTest() { m_desktop->addScreen({ kit::Rect(0, 0, 1440, 900) }); }

    std::shared_ptr<kit::SimulatedApplication> addEditor()
    {
        auto editor = m_desktop->addApplication(500, "com.example.editor", "Editor");
        m_root = editor->accessibility();
        return editor;
    }
    std::shared_ptr<kit::SimulatedElement> addWindow(std::string const& title, std::optional<std::string> identifier)
    {
        kit::Value::Dictionary attributes { { "AXTitle", title } };
        if (identifier)
            attributes["AXIdentifier"] = *identifier;
        return m_root->addChild("AXWindow", attributes, "window-" + title);
    }
    void setMainAndFocused(std::shared_ptr<kit::SimulatedElement> const& main, std::shared_ptr<kit::SimulatedElement> const& focused)
    {
        m_root->setAttribute("AXMainWindow", main->reference());
        m_root->setAttribute("AXFocusedWindow", focused->reference());
    }
    // The window as the dump reads it, by its element identifier.
    static kit::AXElementRef read(std::string const& title)
    {
        auto application = kit::AXElement::application(500).value();
        for (auto const& window : axWindows(application)) {
            if (axTitle(window) == title)
                return window;
        }
        ADD_FAILURE() << "no window " << title;
        return nullptr;
    }
    static std::string dumped(std::string const& label, std::string const& title)
    {
        return "\n\n" + label + ":\n" + axTreeDescription(read(title)) + "\n";
    }
    static std::string dumpWindows(std::string const& bundleIdentifier, bool expectedResult = true)
    {
        std::ostringstream out;
        EXPECT_EQ(AccessibilityDumper::dumpWindowsForApplicationWithBundleIdentifier(bundleIdentifier, out), expectedResult);
        return out.str();
    }

    kit::testing::ManualClock m_clock;
    TrackerHome m_home;
    kit::testing::InstalledDesktop m_desktop;
    std::shared_ptr<kit::SimulatedElement> m_root;
};

TEST_F(AccessibilityDumperTest, DumpsMainFocusedAndOtherWindowsWithTheirWebAreas)
{
    addEditor();
    auto document = addWindow("Report", "doc-1");
    auto scrollArea = document->addChild("AXScrollArea");
    scrollArea->addChild("AXWebArea", { { "AXTitle", "Preview" } });
    auto palette = addWindow("Palette", "palette");
    addWindow("Inspector", std::nullopt);
    addWindow("Console", "console");
    setMainAndFocused(document, palette);

    auto output = dumpWindows("com.example.editor");
    auto webArea = axChildren(axChildren(read("Report")).at(0)).at(0);
    std::string expected = dumped("Main Window", "Report") + "\n\nMain Window web area #0:\n" + axTreeDescription(webArea) + "\n"
        + dumped("Focused Window", "Palette") + dumped("Window 2", "Inspector") + dumped("Window 3", "Console");
    EXPECT_EQ(output, expected);
}

TEST_F(AccessibilityDumperTest, FocusedWindowWithTheMainWindowsIdentifierIsNotDumpedAgain)
{
    struct Case {
        char const* name;
        std::optional<std::string> mainIdentifier;
        std::optional<std::string> focusedIdentifier;
    };
    for (auto const& c : std::vector<Case> {
             { "same identifier", "doc-1", "doc-1" },
             { "both without identifier", std::nullopt, std::nullopt },
         }) {
        SCOPED_TRACE(c.name);
        kit::testing::InstalledDesktop desktop;
        m_root = desktop->addApplication(500, "com.example.editor", "Editor")->accessibility();
        auto main = addWindow("Report", c.mainIdentifier);
        auto focused = addWindow("Notes", c.focusedIdentifier);
        addWindow("Untitled", std::nullopt);
        setMainAndFocused(main, focused);
        auto output = dumpWindows("com.example.editor");
        std::string expected = dumped("Main Window", "Report") + "\n\nFocused Window: Same as Main Window\n";
        if (c.mainIdentifier)
            expected += dumped("Window 2", "Untitled");
        EXPECT_EQ(output, expected) << "windows without identifiers are skipped while the main window has none";
    }
}

TEST_F(AccessibilityDumperTest, AnApplicationThatDoesNotRunIsReportedAsNotFound)
{
    addEditor();
    m_desktop->addApplication(600, "com.example.later", "Later", kit::SimulatedDesktop::InitialState::NotRunning);
    EXPECT_EQ(dumpWindows("com.example.later", false), "Application 'com.example.later' not found.\n");
    EXPECT_EQ(dumpWindows("com.example.none", false), "Application 'com.example.none' not found.\n");
}

TEST_F(AccessibilityDumperTest, AnApplicationWithoutWindowsPrintsOnlyTheSameWindowLine)
{
    addEditor();
    EXPECT_EQ(dumpWindows("com.example.editor"), "\n\nFocused Window: Same as Main Window\n");
}

class AccessibilityDumperIconTest : public AccessibilityDumperTest {
protected:
    // An installed application bundle with its description and (optionally) its icon file.
    fs::path installApplication(std::string const& folderName, kit::Value::Dictionary info, std::optional<std::string> iconFile)
    {
        auto folder = m_home.root() / "Applications" / folderName;
        fs::create_directories(folder / "Resources");
        std::string json = "{";
        bool first = true;
        for (auto const& [key, value] : info) {
            json += (first ? "\"" : ", \"") + key + "\": \"" + *value.asText() + "\"";
            first = false;
        }
        writeFile(folder / "Info.json", json + "}");
        if (iconFile)
            writeFile(folder / "Resources" / *iconFile, "icon bytes of " + folderName);
        kit::SimulatedApplication::Description description;
        description.processIdentifier = m_nextPid++;
        description.bundleIdentifier = info.contains("CFBundleIdentifier") ? info.at("CFBundleIdentifier").asText() : std::nullopt;
        description.name = fs::path(folderName).stem().string();
        description.bundlePath = folder;
        m_desktop->addApplication(description, kit::SimulatedDesktop::InitialState::NotRunning);
        return folder;
    }
    static std::string dumpIcon(std::string const& argument, bool expectedResult)
    {
        std::ostringstream out;
        EXPECT_EQ(AccessibilityDumper::dumpIconForApplicationWithPossibleBundleIdentifier(argument, out), expectedResult);
        return out.str();
    }
    static std::string contents(fs::path const& path)
    {
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }

    std::int32_t m_nextPid = 700;
};

TEST_F(AccessibilityDumperIconTest, CopiesTheIconFoundByIdentifierOrByName)
{
    installApplication("Notes.app", { { "CFBundleIdentifier", "com.example.notes" }, { "CFBundleName", "Notes" }, { "CFBundleIconFile", "AppIcon" } },
        "AppIcon.icns");
    installApplication("Paint.app", { { "CFBundleIdentifier", "com.example.paint" }, { "CFBundleName", "Paint" }, { "CFBundleIconFile", "Paint.icns" } },
        "Paint.icns");

    EXPECT_EQ(dumpIcon("com.example.notes", true), "") << "nothing is printed on success";
    EXPECT_EQ(dumpIcon("Paint", true), "");
    auto folder = kit::Paths::documentsFolder() / "Movira" / "AppIcons";
    EXPECT_EQ(contents(folder / "com.example.notes Notes.icns"), "icon bytes of Notes.app");
    EXPECT_EQ(contents(folder / "com.example.paint Paint.icns"), "icon bytes of Paint.app");
}

TEST_F(AccessibilityDumperIconTest, EveryFailureIsPrintedAndReported)
{
    installApplication("NoIcon.app", { { "CFBundleIdentifier", "com.example.noicon" }, { "CFBundleName", "NoIcon" } }, std::nullopt);
    auto missing = installApplication("Missing.app",
        { { "CFBundleIdentifier", "com.example.missing" }, { "CFBundleName", "Missing" }, { "CFBundleIconFile", "Gone" } }, std::nullopt);
    installApplication("Twice.app", { { "CFBundleIdentifier", "com.example.twice" }, { "CFBundleName", "Twice" }, { "CFBundleIconFile", "Twice" } },
        "Twice.icns");

    EXPECT_EQ(dumpIcon("com.example.unknown", false), "Application 'com.example.unknown' not found.\n");
    EXPECT_EQ(dumpIcon("com.example.noicon", false), "Application icon path for 'com.example.noicon' not found.\n");
    EXPECT_EQ(dumpIcon("com.example.missing", false),
        "Application icon for 'com.example.missing' not found at '" + (missing / "Resources" / "Gone.icns").string() + "'.\n");

    EXPECT_EQ(dumpIcon("com.example.twice", true), "");
    auto again = dumpIcon("com.example.twice", false);
    EXPECT_EQ(again.rfind("Could not copy the icon of 'com.example.twice'", 0), 0u) << again;
}

TEST_F(AccessibilityDumperIconTest, AnotherProgramsIdentifierAndNameStayInsideTheIconsFolder)
{
    installApplication("Odd.app", { { "CFBundleIdentifier", "com.example/../../odd" }, { "CFBundleName", "../Odd/Name" }, { "CFBundleIconFile", "Odd" } },
        "Odd.icns");
    EXPECT_EQ(AccessibilityDumper::iconFileName("com.example/../../odd", "../Odd/Name"), "com.example_.._.._odd .._Odd_Name.icns");
    EXPECT_EQ(dumpIcon("Odd", true), "");
    auto folder = kit::Paths::documentsFolder() / "Movira" / "AppIcons";
    std::vector<std::string> files;
    for (auto const& entry : fs::directory_iterator(folder))
        files.push_back(entry.path().filename().string());
    EXPECT_EQ(files, std::vector<std::string> { "com.example_.._.._odd .._Odd_Name.icns" });
}

}

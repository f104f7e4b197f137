#include "kit/desktop/Workspace.h"

#include <gtest/gtest.h>

#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"

namespace kit {
namespace {

constexpr auto kAppsFile = R"({
  "applications": [
    {"pid": 101, "bundleIdentifier": "com.apple.Safari", "name": "Safari",
     "executable": "/Applications/Safari.app/Contents/MacOS/Safari", "bundlePath": "/Applications/Safari.app"},
    {"pid": 102, "bundleIdentifier": "com.example.Helper", "name": "Helper", "activationPolicy": "prohibited"},
    {"pid": 103, "bundleIdentifier": "com.apple.Safari", "name": "Safari Technology Preview",
     "bundlePath": "/Applications/Safari Technology Preview.app"},
    {"pid": 104, "bundleIdentifier": "info.quenfold.Movira2", "name": "Movira", "running": false,
     "bundlePath": "/Applications/Movira.app"},
    {"pid": 105, "name": "ccc_helper", "executable": "/usr/local/bin/ccc_helper"}
  ]
})";

class WorkspaceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto loaded = SimulatedDesktopFile::parse(kAppsFile, "apps.json");
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        desktop.emplace(loaded.value());
    }

    testing::ManualClock clock;
    std::optional<testing::InstalledDesktop> desktop;
};

TEST_F(WorkspaceTest, RunningApplicationsReportWhatTheDesktopKnowsOfThem)
{
    auto& workspace = Workspace::shared();
    ASSERT_EQ(workspace.runningApplications().size(), 4u);
    EXPECT_FALSE(workspace.frontmostApplication());

    auto safari = RunningApplication::withProcessIdentifier(101);
    ASSERT_TRUE(safari);
    EXPECT_EQ(safari->bundleIdentifier(), "com.apple.Safari");
    EXPECT_EQ(safari->localizedName(), "Safari");
    EXPECT_EQ(safari->bundleURL(), std::filesystem::path("/Applications/Safari.app"));
    EXPECT_EQ(safari->executableURL(), std::filesystem::path("/Applications/Safari.app/Contents/MacOS/Safari"));
    EXPECT_EQ(safari->activationPolicy(), ApplicationActivationPolicy::Regular);

    auto anonymous = RunningApplication::withProcessIdentifier(105);
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->bundleIdentifier(), std::nullopt);
    EXPECT_EQ(anonymous->bundleURL(), std::nullopt);

    auto both = RunningApplication::withBundleIdentifier("com.apple.Safari");
    ASSERT_EQ(both.size(), 2u);
    EXPECT_EQ(both[0]->processIdentifier(), 101);
    EXPECT_EQ(both[1]->processIdentifier(), 103);
    EXPECT_TRUE(RunningApplication::withBundleIdentifier("com.apple.safari").empty());
}

TEST_F(WorkspaceTest, LaunchingStartsAnInstalledApplicationOnce)
{
    auto& workspace = Workspace::shared();
    auto movira = workspace.launchApplication("info.quenfold.Movira2");
    ASSERT_TRUE(movira.ok());
    EXPECT_EQ(movira.value()->processIdentifier(), 104);
    EXPECT_EQ(workspace.runningApplications().back(), movira.value());
    EXPECT_EQ(workspace.launchApplication("info.quenfold.Movira2").value(), movira.value());
    auto missing = workspace.launchApplication("com.example.Missing");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().message, "no application with the bundle identifier com.example.Missing is installed");
}

TEST_F(WorkspaceTest, ABackgroundProcessCannotComeToTheFront)
{
    EXPECT_FALSE((*desktop)->activate(102).ok());
    EXPECT_FALSE(Workspace::shared().frontmostApplication());
}

TEST_F(WorkspaceTest, ApplicationsAreFoundByBundleIdentifierOrName)
{
    auto& workspace = Workspace::shared();
    EXPECT_EQ(workspace.pathForApplication("info.quenfold.Movira2"), std::filesystem::path("/Applications/Movira.app"));
    EXPECT_EQ(workspace.pathForApplication("com.example.Helper"), std::nullopt);
    EXPECT_EQ(workspace.fullPathForApplication("Safari Technology Preview"),
        std::filesystem::path("/Applications/Safari Technology Preview.app"));
    EXPECT_EQ(workspace.fullPathForApplication("Movira.app"), std::filesystem::path("/Applications/Movira.app"));
    EXPECT_EQ(workspace.fullPathForApplication("Nothing"), std::nullopt);
}

TEST_F(WorkspaceTest, OpeningAURLIsRecordedAndTextThatIsNoURLIsRefused)
{
    auto& workspace = Workspace::shared();
    EXPECT_TRUE(workspace.openURL("movira2://showPreferencePane/general").ok());
    EXPECT_TRUE(workspace.openURL("https://example.com/help").ok());
    EXPECT_FALSE(workspace.openURL("no scheme here").ok());
    EXPECT_FALSE(workspace.openURL("://missing").ok());
    EXPECT_EQ((*desktop)->openedURLs(),
        (std::vector<std::string> { "movira2://showPreferencePane/general", "https://example.com/help" }));
}

TEST_F(WorkspaceTest, RevealingFilesAndAskingForIconsIsRecorded)
{
    auto& workspace = Workspace::shared();
    EXPECT_TRUE(workspace.selectFile("/Users/ada/Reports/May report.pdf").ok());
    EXPECT_TRUE(workspace.activateFileViewerSelectingURLs({ "file:///tmp/a", "file:///tmp/b" }).ok());
    EXPECT_FALSE(workspace.activateFileViewerSelectingURLs({ "https://example.com" }).ok());
    EXPECT_FALSE(workspace.selectFile("relative/path").ok());
    EXPECT_EQ((*desktop)->revealedURLs(), (std::vector<std::vector<std::string>> {
                                              { "file:///Users/ada/Reports/May%20report.pdf" }, { "file:///tmp/a", "file:///tmp/b" } }));

    EXPECT_EQ(workspace.iconForApplication("com.apple.Safari").path, "/Applications/Safari.app");
    EXPECT_EQ(workspace.iconForApplication("com.apple.iCal").path, "/");
    EXPECT_EQ(workspace.iconForFile("/tmp/a").width, 32);
    EXPECT_EQ((*desktop)->requestedIcons(), (std::vector<std::filesystem::path> { "/Applications/Safari.app", "/", "/tmp/a" }));
}

TEST(WorkspaceDefaultTest, WithoutADesktopNoProgramsAreKnown)
{
    EXPECT_FALSE(Workspace::shared().frontmostApplication());
    EXPECT_TRUE(Workspace::shared().runningApplications().empty());
    EXPECT_FALSE(Workspace::shared().launchApplication("com.apple.Safari").ok());
}

}
}

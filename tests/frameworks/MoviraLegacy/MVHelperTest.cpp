#include "frameworks/MoviraLegacy/MVHelper.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "kit/desktop/SimulatedDesktop.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "tests/frameworks/MoviraLegacy/SimulatedTracker.h"
#include "tests/frameworks/MoviraLegacy/TemporaryHome.h"

namespace {

class MVHelperTest : public ::testing::Test {
protected:
    MVHelperTest() { m_desktop->install(); }
    ~MVHelperTest() override
    {
        kit::SimulatedDesktop::uninstall();
        kit::Bundle::resetForTesting();
    }

    TemporaryHome m_home;
    std::shared_ptr<kit::SimulatedDesktop> m_desktop = kit::SimulatedDesktop::create();
};

TEST_F(MVHelperTest, AccessibilityIsAvailableExactlyWhenTheDesktopTrustsTheProgram)
{
    m_desktop->setAccessibilityTrusted(false);
    EXPECT_FALSE(MVHelper::accessibilityAvailable());
    m_desktop->setAccessibilityTrusted(true);
    EXPECT_TRUE(MVHelper::accessibilityAvailable());
}

TEST_F(MVHelperTest, OpensTheAccessibilitySettings)
{
    MVHelper::openAccessibilityPreferencePane();
    EXPECT_EQ(m_desktop->openedURLs(), std::vector<std::string> { MVHelper::kAccessibilitySettingsURL });
}

TEST_F(MVHelperTest, BundleIdentifiersOfThePrograms)
{
    EXPECT_EQ(MVHelper::mainAppBundleIdentifierForLaunching(), "info.quenfold.Movira2");
    EXPECT_EQ(MVHelper::helperBundleIdentifier(), "info.quenfold.MoviraHelper");
}

TEST_F(MVHelperTest, FindsTheInstalledTrackersExecutable)
{
    EXPECT_EQ(MVHelper::helperExecutablePath(), std::nullopt);
    auto bundle = m_home.root() / "Applications" / "MoviraHelper.app";
    installTracker(*m_desktop, bundle, kit::SimulatedDesktop::InitialState::NotRunning);
    EXPECT_EQ(MVHelper::helperExecutablePath(), std::optional(bundle / "MoviraHelper"));
}

TEST_F(MVHelperTest, TheTrackerFindsItsOwnExecutable)
{
    kit::Bundle::registerMain(MVHelper::kHelperBundleIdentifier, "Movira Tracker", "2.0");
    auto own = std::filesystem::read_symlink("/proc/self/exe");
    EXPECT_EQ(MVHelper::helperExecutablePath(), std::optional(own));
}

TEST_F(MVHelperTest, StartsTheTrackerOnceAndListsTheRunningOnes)
{
    installTracker(*m_desktop, m_home.root() / "MoviraHelper.app", kit::SimulatedDesktop::InitialState::NotRunning);
    kit::SimulatedApplication::Description other;
    other.processIdentifier = 12;
    other.bundleIdentifier = "com.apple.Safari";
    other.name = "Safari";
    m_desktop->addApplication(other);
    EXPECT_TRUE(MVHelper::runningHelpers().empty());

    EXPECT_TRUE(MVHelper::startHelper().ok());
    EXPECT_TRUE(MVHelper::startHelper().ok());
    auto running = MVHelper::runningHelpers();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0]->processIdentifier(), 900);

    ASSERT_TRUE(m_desktop->quit(900).ok());
    EXPECT_TRUE(MVHelper::runningHelpers().empty());
}

TEST_F(MVHelperTest, ATrackerThatIsNotInstalledIsReportedAndNotStarted)
{
    std::vector<kit::LogRecord> records;
    auto previous = kit::Log::setSink([&records](kit::LogRecord const& record) { records.push_back(record); });
    MVHelper::registerHelper();
    EXPECT_FALSE(MVHelper::startHelper().ok());
    kit::Log::setSink(previous);

    EXPECT_TRUE(MVHelper::runningHelpers().empty());
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].level, kit::LogLevel::Warning);
    EXPECT_NE(records[0].message.find("info.quenfold.MoviraHelper"), std::string::npos);
    EXPECT_NE(records[1].message.find("Cannot start the tracker"), std::string::npos);

    // Installed, registering finds it and says nothing.
    records.clear();
    installTracker(*m_desktop, m_home.root() / "MoviraHelper.app", kit::SimulatedDesktop::InitialState::NotRunning);
    previous = kit::Log::setSink([&records](kit::LogRecord const& record) { records.push_back(record); });
    MVHelper::registerHelper();
    kit::Log::setSink(previous);
    EXPECT_TRUE(records.empty());
}

TEST_F(MVHelperTest, PathOfAProcess)
{
    kit::SimulatedApplication::Description helper;
    helper.processIdentifier = 4242;
    helper.name = "Google Chrome Helper (Renderer)";
    helper.executable = "/Applications/Google Chrome.app/Contents/Frameworks/Helper (Renderer)";
    m_desktop->addApplication(helper);

    EXPECT_EQ(MVHelper::getPathForProcess(4242), std::optional(helper.executable));
    // A process that is no application on the desktop: the system's record of it.
    EXPECT_EQ(MVHelper::getPathForProcess(::getpid()), std::optional(std::filesystem::read_symlink("/proc/self/exe")));
    EXPECT_EQ(MVHelper::getPathForProcess(0), std::nullopt);
    EXPECT_EQ(MVHelper::getPathForProcess(-7), std::nullopt);
    EXPECT_EQ(MVHelper::getPathForProcess(2147483647), std::nullopt);
}

}

namespace {

namespace fs = std::filesystem;

void writeExecutable(fs::path const& path, std::string const& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
    fs::permissions(path, fs::perms::owner_all);
}

std::string readFifo(fs::path const& fifo)
{
    std::ifstream in(fifo);
    std::string line;
    std::getline(in, line);
    return line;
}

TEST_F(MVHelperTest, TheTrackerBesideTheMainProgramIsFoundInEitherLayout)
{
    struct Case {
        char const* name;
        char const* mainProgram;
        char const* tracker; // none: no tracker installed
    };
    Case const cases[] = {
        { "one folder", "bin/Movira", "bin/MoviraHelper" },
        { "the build tree", "build/Movira/Movira", "build/MoviraHelper/MoviraHelper" },
        { "no tracker", "alone/Movira", nullptr },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto main = m_home.root() / c.mainProgram;
        writeExecutable(main, "#!/bin/sh\n");
        kit::Bundle::setMainForTesting(kit::Bundle(main.parent_path(), { { kit::Bundle::kExecutableKey, main.filename().string() } }));
        if (c.tracker)
            writeExecutable(m_home.root() / c.tracker, "#!/bin/sh\n");
        auto expected = c.tracker ? std::optional(m_home.root() / c.tracker) : std::nullopt;
        EXPECT_EQ(MVHelper::helperExecutableBesideMainProgram(), expected);
    }
}

TEST_F(MVHelperTest, WithoutADesktopTheTrackerIsStartedAsAProcessOfItsOwnAndOnlyOnce)
{
    kit::SimulatedDesktop::uninstall();
    ASSERT_TRUE(kit::Paths::ensureExists(kit::Paths::Folder::Data).ok());
    auto lockFile = kit::Paths::dataFolder() / MVHelper::kHelperLockFileName;
    auto ready = m_home.root() / "ready";
    auto release = m_home.root() / "release";
    ASSERT_EQ(::mkfifo(ready.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(release.c_str(), 0600), 0);
    // A tracker as far as the search goes: named so, holding this data folder's lock open. It
    // says it runs, then waits for the test to let it end.
    auto program = m_home.root() / "bin";
    writeExecutable(program / "Movira", "#!/bin/sh\n");
    writeExecutable(program / "MoviraHelper",
        "#!/bin/sh\nexec 3>>'" + lockFile.string() + "'\necho $$ > '" + ready.string() + "'\nread line < '" + release.string() + "'\n");
    kit::Bundle::setMainForTesting(kit::Bundle(program, { { kit::Bundle::kExecutableKey, "Movira" } }));

    std::vector<kit::LogRecord> records;
    auto previous = kit::Log::setSink([&records](kit::LogRecord const& record) { records.push_back(record); });
    EXPECT_TRUE(MVHelper::startHelper().ok());
    int pid = std::stoi(readFifo(ready));
    EXPECT_EQ(::getsid(pid), pid);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_NE(records[0].message.find("Started the tracker"), std::string::npos);

    auto running = MVHelper::runningHelpers();
    ASSERT_EQ(running.size(), 1u);
    EXPECT_EQ(running[0]->processIdentifier(), pid);
    EXPECT_EQ(running[0]->bundleIdentifier(), std::optional<std::string>(MVHelper::kHelperBundleIdentifier));
    EXPECT_FALSE(running[0]->isTerminated());
    EXPECT_TRUE(MVHelper::startHelper().ok());
    kit::Log::setSink(previous);
    EXPECT_EQ(records.size(), 1u);

    std::ofstream(release) << "done\n";
}

TEST_F(MVHelperTest, WithoutADesktopAndWithoutATrackerBesideTheStartFails)
{
    kit::SimulatedDesktop::uninstall();
    auto program = m_home.root() / "bin";
    writeExecutable(program / "Movira", "#!/bin/sh\n");
    kit::Bundle::setMainForTesting(kit::Bundle(program, { { kit::Bundle::kExecutableKey, "Movira" } }));
    auto started = MVHelper::startHelper();
    ASSERT_FALSE(started.ok());
    EXPECT_NE(started.error().message.find("not beside the main program"), std::string::npos);
}

}

#include "Movira/app/TrackerLauncher.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "frameworks/MoviraLegacy/MVHelper.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"

namespace {

namespace fs = std::filesystem;

// A tracker the desktop reports: its bundle folder says its version, and asked to quit it
// ends after `quitDelay` seconds (never without one), as a tracker that flushes first does.
class FakeTracker final : public kit::RunningApplication {
public:
    FakeTracker(std::int32_t processIdentifier, std::optional<fs::path> bundle, std::optional<double> quitDelay)
        : m_processIdentifier(processIdentifier)
        , m_bundle(std::move(bundle))
        , m_quitDelay(quitDelay)
    {
    }

    std::int32_t processIdentifier() const override { return m_processIdentifier; }
    std::optional<std::string> bundleIdentifier() const override { return MVHelper::kHelperBundleIdentifier; }
    std::optional<fs::path> bundleURL() const override { return m_bundle; }
    std::optional<fs::path> executableURL() const override { return std::nullopt; }
    std::optional<std::string> localizedName() const override { return std::string("Movira Tracker"); }
    kit::ApplicationActivationPolicy activationPolicy() const override { return kit::ApplicationActivationPolicy::Accessory; }
    bool isTerminated() const override { return *m_terminated; }
    bool terminate() const override
    {
        ++*m_terminateRequests;
        if (m_quitDelay)
            kit::MainQueue::asyncAfter(*m_quitDelay, [terminated = m_terminated] { *terminated = true; });
        return true;
    }
    int terminateRequests() const { return *m_terminateRequests; }

private:
    std::int32_t m_processIdentifier;
    std::optional<fs::path> m_bundle;
    std::optional<double> m_quitDelay;
    std::shared_ptr<bool> m_terminated = std::make_shared<bool>(false);
    std::shared_ptr<int> m_terminateRequests = std::make_shared<int>(0);
};

// The desktop as far as starting the tracker goes: its running trackers, and the launches.
class TrackerWorkspace final : public kit::WorkspaceBackend {
public:
    std::vector<std::shared_ptr<FakeTracker>> trackers;
    int launches = 0;

    std::shared_ptr<kit::RunningApplication> frontmostApplication() override { return nullptr; }
    std::vector<std::shared_ptr<kit::RunningApplication>> runningApplications() override { return { trackers.begin(), trackers.end() }; }
    kit::Result<std::shared_ptr<kit::RunningApplication>> launchApplication(std::string const&) override
    {
        ++launches;
        auto tracker = std::make_shared<FakeTracker>(1000 + launches, std::nullopt, 0.0);
        trackers.push_back(tracker);
        return std::shared_ptr<kit::RunningApplication>(tracker);
    }
    kit::Status openURL(std::string const&) override { return {}; }
    std::optional<fs::path> pathForApplication(std::string const&) override { return std::nullopt; }
    std::optional<fs::path> fullPathForApplication(std::string const&) override { return std::nullopt; }
};

class TrackerLauncherTest : public ::testing::Test {
protected:
    TrackerLauncherTest() { kit::WorkspaceBackend::install(m_workspace); }
    ~TrackerLauncherTest() override { kit::WorkspaceBackend::install(nullptr); }

    // A tracker bundle of this version on disk (none: a bundle without a version).
    fs::path bundle(std::string const& name, std::optional<std::string> version)
    {
        auto folder = m_home.root() / name;
        fs::create_directories(folder);
        std::ofstream info(folder / "Info.json");
        info << (version ? R"({"CFBundleShortVersionString": ")" + *version + "\"}" : std::string("{}"));
        return folder;
    }
    std::shared_ptr<FakeTracker> addTracker(std::int32_t pid, std::optional<fs::path> bundle, std::optional<double> quitDelay = 3.0)
    {
        auto tracker = std::make_shared<FakeTracker>(pid, std::move(bundle), quitDelay);
        m_workspace->trackers.push_back(tracker);
        return tracker;
    }

    kit::testing::ManualClock m_clock;
    kit::testing::TemporaryHome m_home;
    std::shared_ptr<TrackerWorkspace> m_workspace = std::make_shared<TrackerWorkspace>();
};

TEST_F(TrackerLauncherTest, OnlyTrackersWithAReadableCurrentVersionCount)
{
    auto current = addTracker(1, bundle("current", "2.0"));
    addTracker(2, bundle("old", "1.9.3"));
    addTracker(3, bundle("unversioned", std::nullopt));
    addTracker(4, m_home.root() / "gone");
    addTracker(5, std::nullopt);
    auto later = addTracker(6, bundle("later", "10.1"));

    auto counted = TrackerLauncher::runningCurrentHelpers();
    ASSERT_EQ(counted.size(), 2u);
    EXPECT_EQ(counted[0], current);
    EXPECT_EQ(counted[1], later);
}

TEST_F(TrackerLauncherTest, TheTrackerIsStartedByTheRules)
{
    struct Case {
        char const* name;
        bool migrated;
        std::vector<std::optional<std::string>> runningVersions;
        int launchesAtOnce;
        int launchesInTheEnd;
        int terminateRequests; // of each running current tracker
        TrackerLauncher::Report::State state;
    };
    Case const cases[] = {
        { "not migrated, a current tracker runs", false, { "2.0" }, 0, 0, 0, TrackerLauncher::Report::State::CurrentTrackerRuns },
        { "not migrated, only an old tracker runs", false, { "1.4" }, 1, 1, 0, TrackerLauncher::Report::State::Started },
        { "not migrated, none runs", false, {}, 1, 1, 0, TrackerLauncher::Report::State::Started },
        { "migrated, none runs", true, {}, 1, 1, 0, TrackerLauncher::Report::State::Started },
        { "migrated, two current trackers run", true, { "2.0", "2.1" }, 0, 1, 1, TrackerLauncher::Report::State::WaitingForQuit },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        m_workspace->trackers.clear();
        m_workspace->launches = 0;
        std::int32_t pid = 10;
        for (auto const& version : c.runningVersions)
            addTracker(pid, bundle("tracker" + std::to_string(pid), version)), ++pid;
        auto running = m_workspace->trackers;

        auto report = TrackerLauncher::startHelperAfterLaunch(c.migrated);
        EXPECT_EQ(m_workspace->launches, c.launchesAtOnce);
        EXPECT_EQ(report->state, c.state);
        for (auto const& tracker : running)
            EXPECT_EQ(tracker->terminateRequests(), c.terminateRequests);
        m_clock.advance(20);
        EXPECT_EQ(m_workspace->launches, c.launchesInTheEnd);
    }
}

TEST_F(TrackerLauncherTest, AfterARepairTheStartWaitsUntilTheOldTrackersHaveQuit)
{
    addTracker(1, bundle("a", "2.0"), 1.0);
    addTracker(2, bundle("b", "2.0"), 4.0);
    auto report = TrackerLauncher::startHelperAfterLaunch(true);
    EXPECT_EQ(report->description(), "waiting for 2 to quit");

    // The main loop goes on meanwhile: other work runs while the start waits.
    bool otherWorkRan = false;
    kit::MainQueue::asyncAfter(2.0, [&otherWorkRan] { otherWorkRan = true; });
    m_clock.advance(3.9);
    EXPECT_TRUE(otherWorkRan);
    EXPECT_EQ(m_workspace->launches, 0);
    m_clock.advance(0.5);
    EXPECT_EQ(m_workspace->launches, 1);
    EXPECT_EQ(report->state, TrackerLauncher::Report::State::Started);
    EXPECT_EQ(report->description(), "started after asking 2 to quit");
    m_clock.advance(20);
    EXPECT_EQ(m_workspace->launches, 1);
}

TEST_F(TrackerLauncherTest, ATrackerThatDoesNotQuitIsStartedBesideAfterTenSecondsAndLogged)
{
    addTracker(1, bundle("stuck", "2.0"), std::nullopt);
    std::vector<kit::LogRecord> records;
    auto previous = kit::Log::setSink([&records](kit::LogRecord const& record) { records.push_back(record); });
    TrackerLauncher::startHelperAfterLaunch(true);
    m_clock.advance(9.9);
    EXPECT_EQ(m_workspace->launches, 0);
    m_clock.advance(0.2);
    kit::Log::setSink(previous);
    EXPECT_EQ(m_workspace->launches, 1);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].level, kit::LogLevel::Warning);
    EXPECT_NE(records[0].message.find("1 of the trackers asked to quit still run"), std::string::npos);
}

TEST_F(TrackerLauncherTest, AStartThatFailsSaysWhy)
{
    struct Refusing final : kit::WorkspaceBackend {
        std::shared_ptr<kit::RunningApplication> frontmostApplication() override { return nullptr; }
        std::vector<std::shared_ptr<kit::RunningApplication>> runningApplications() override { return {}; }
        kit::Result<std::shared_ptr<kit::RunningApplication>> launchApplication(std::string const&) override
        {
            return kit::Error("no such program");
        }
        kit::Status openURL(std::string const&) override { return {}; }
        std::optional<fs::path> pathForApplication(std::string const&) override { return std::nullopt; }
        std::optional<fs::path> fullPathForApplication(std::string const&) override { return std::nullopt; }
    };
    kit::WorkspaceBackend::install(std::make_shared<Refusing>());
    auto report = TrackerLauncher::startHelperAfterLaunch(false);
    EXPECT_EQ(report->description(), "not started: no such program");
}

}

#include "frameworks/MoviraUI/InfoLogger.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <tuple>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "frameworks/MoviraUI/InfoLoggerCallDetector.h"
#include "frameworks/MoviraUI/InfoLoggerExtractor.h"
#include "frameworks/MoviraUI/InfoLoggerPresenter.h"
#include "kit/desktop/Workspace.h"
#include "kit/testing/InstalledDesktop.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

extern char** environ;

using namespace movirauitest;

namespace {

// The tracker's side of a tick: the capture gives the window, the details step adds the
// document, and every request is written to a shared log.
class ScriptedExtractor final : public InfoLoggerExtractor {
public:
    explicit ScriptedExtractor(std::vector<std::string>& log) : m_log(log) { }

    std::set<std::string> noAccessibilityApplicationBundleIdentifiers() override { return {}; }
    std::shared_ptr<MVActivity> getCurrentActivity() override
    {
        m_log.push_back("get");
        if (capturesNothing)
            return nullptr;
        Seen captured = seen;
        captured.documentPath.reset();
        return makeActivity(captured);
    }
    void callInfoExtractorFor(MVActivity& activity) override
    {
        m_log.push_back("details");
        activity.details()->setDocumentPath(seen.documentPath);
    }
    void relaunchWithDelay(double) override { }
    std::shared_ptr<InfoLoggerAccessibilityStatsProvider> accessibilityStatsProvider() override { return nullptr; }

    Seen seen { .documentPath = "/Users/me/Plan.txt" };
    bool capturesNothing = false;

private:
    std::vector<std::string>& m_log;
};

class FakeCallDetector final : public InfoLoggerCallDetector {
public:
    explicit FakeCallDetector(std::vector<std::string>& log) : m_log(log) { }
    bool hasRunningCall() override { return inCall; }
    std::optional<std::string> descriptionOfRunningCalls() override { return std::nullopt; }
    void updateCallStatusForActivity(MVActivity const* activity) override
    {
        std::string document = "none";
        if (activity && activity->details() && activity->details()->documentPath())
            document = *activity->details()->documentPath();
        m_log.push_back("calls:" + document);
    }
    bool inCall = false;

private:
    std::vector<std::string>& m_log;
};

class RecordingPresenter final : public InfoLoggerPresenter {
public:
    void updateStatusItemTransparency() override
    {
        if (auto shown = logger.lock())
            appearances.push_back(shown->appearsActive());
    }
    std::weak_ptr<InfoLogger> logger;
    std::vector<bool> appearances;
};

class InfoLoggerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        logger->setActivityWriter(writer);
        logger->setInfoExtractor(extractor);
        logger->setCallDetector(detector);
        presenter->logger = logger;
        logger->setPresenter(presenter);
    }

    // Seconds since the start, on the clock.
    double elapsed() const { return kit::Date::now().timeIntervalSince(start); }

    kit::testing::InstalledDesktop desktop;
    std::vector<std::string> log;
    std::shared_ptr<ScriptedExtractor> extractor = std::make_shared<ScriptedExtractor>(log);
    std::shared_ptr<FakeCallDetector> detector = std::make_shared<FakeCallDetector>(log);
    std::shared_ptr<RecordingPresenter> presenter = std::make_shared<RecordingPresenter>();
    std::shared_ptr<InfoLogger> logger = InfoLogger::create();
};

TEST_F(InfoLoggerTest, EachTickAsksForTheActivityThenItsDetailsThenTheCalls)
{
    logger->setShouldTrack(true);
    clock.advance(2);
    EXPECT_EQ(log, (std::vector<std::string> { "get", "details", "calls:/Users/me/Plan.txt", "get", "details",
                       "calls:/Users/me/Plan.txt" }));

    log.clear();
    extractor->capturesNothing = true;
    clock.advance(1);
    EXPECT_EQ(log, (std::vector<std::string> { "get", "calls:none" })) << "no details without an activity";
}

TEST_F(InfoLoggerTest, TenTicksOfTheSameWindowMakeOneActivitySpanningThem)
{
    logger->setShouldTrack(true);
    clock.advance(10);
    EXPECT_EQ(std::count(log.begin(), log.end(), "get"), 10);
    ASSERT_TRUE(logger->prepareForShutdown());
    clock.runUntilIdle();

    auto stored = activities();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].start, at(1));
    EXPECT_EQ(stored[0].end, at(10));
    EXPECT_EQ(stored[0].windowTitle, "Start Page");
    EXPECT_EQ(stored[0].documentPath, "/Users/me/Plan.txt") << "written after the details step";
}

TEST_F(InfoLoggerTest, ATitleChangeMakesASecondActivity)
{
    logger->setShouldTrack(true);
    clock.advance(5);
    extractor->seen.windowTitle = "Plan – Edited";
    clock.advance(5);
    ASSERT_TRUE(logger->prepareForShutdown());
    clock.runUntilIdle();

    auto stored = activities();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].windowTitle, "Start Page");
    EXPECT_EQ(stored[0].start, at(1));
    EXPECT_EQ(stored[0].end, at(6));
    EXPECT_EQ(stored[1].windowTitle, "Plan – Edited");
    EXPECT_EQ(stored[1].start, at(6));
    EXPECT_EQ(stored[1].end, at(10));
}

TEST_F(InfoLoggerTest, APausedLoopRecordsNothing)
{
    logger->setShouldTrack(true);
    clock.advance(5.5);
    logger->setShouldTrack(false);
    clock.runUntilIdle();
    auto stored = activities();
    ASSERT_EQ(stored.size(), 1u) << "the pause writes at once";
    EXPECT_EQ(stored[0].end, at(5.5));
    EXPECT_FALSE(logger->appearsActive());
    EXPECT_EQ(presenter->appearances, (std::vector<bool> { true, false }));

    log.clear();
    clock.advance(120);
    EXPECT_TRUE(log.empty()) << "nobody is asked while paused";
    EXPECT_EQ(activities().size(), 1u);

    logger->setShouldTrack(true);
    clock.advance(3);
    logger->prepareForShutdown();
    clock.runUntilIdle();
    stored = activities();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[1].start, at(126.5));
    EXPECT_EQ(stored[1].end, at(128.5));
}

TEST_F(InfoLoggerTest, PrepareForShutdownIsFollowedByTheFlushNotificationWithEverythingWritten)
{
    std::vector<AppActivity> storedWhenPosted;
    NotificationRecorder finished(ActivityWriter::kFlushAndSyncFinishedNotification,
        [&](kit::Notification const&) { storedWhenPosted = activities(); });
    logger->setShouldTrack(true);
    clock.advance(4);
    extractor->seen.windowTitle = "Second";
    clock.advance(3.4);

    EXPECT_TRUE(logger->prepareForShutdown());
    EXPECT_FALSE(logger->appearsActive());
    clock.advance(30);
    EXPECT_EQ(finished.count(), 1u);
    ASSERT_EQ(storedWhenPosted.size(), 2u);
    EXPECT_EQ(storedWhenPosted[1].windowTitle, "Second");
    EXPECT_EQ(storedWhenPosted[1].end, at(7.4)) << "the running activity lasts until the shutdown";
    EXPECT_EQ(std::count(log.begin(), log.end(), "get"), 7) << "no tick after the shutdown began";
}

TEST_F(InfoLoggerTest, WithoutAWriterThereIsNothingToWaitForAtShutdown)
{
    logger->setActivityWriter({});
    logger->setShouldTrack(true);
    clock.advance(3);
    EXPECT_FALSE(logger->prepareForShutdown());
}

TEST_F(InfoLoggerTest, TheIntervalIsASetting)
{
    HelperPreferences::sharedInstance()->setDouble(5, InfoLogger::kTrackingIntervalKey);
    logger->setShouldTrack(true);
    EXPECT_DOUBLE_EQ(logger->trackingInterval(), 5);
    clock.advance(50);
    EXPECT_EQ(std::count(log.begin(), log.end(), "get"), 10);
    EXPECT_DOUBLE_EQ(writer->maximumGap(), 7.5);
    logger->prepareForShutdown();
    clock.runUntilIdle();
    auto stored = activities();
    ASSERT_EQ(stored.size(), 1u) << "five-second ticks continue one activity";
    EXPECT_EQ(stored[0].start, at(5));
    EXPECT_EQ(stored[0].end, at(50));
}

class InfoLoggerIdleTest : public InfoLoggerTest {
protected:
    void SetUp() override
    {
        InfoLoggerTest::SetUp();
        HelperPreferences::sharedInstance()->setDouble(60, InfoLogger::kIdleThresholdKey);
    }

    // Tracks for 30 s with the user present, then 170 s with the user away, then 10 s with
    // the user back.
    void runAbsence()
    {
        logger->setShouldTrack(true);
        clock.advance(30);
        desktop->setUserIdle(true);
        clock.advance(170);
        desktop->setUserIdle(false);
        clock.advance(10);
        logger->prepareForShutdown();
        clock.runUntilIdle();
    }
};

TEST_F(InfoLoggerIdleTest, TimeAwayIsNotRecorded)
{
    NotificationRecorder asks(InfoLogger::kAskForTaskAfterIdleNotification);
    logger->setShouldTrack(true);
    clock.advance(30);
    desktop->setUserIdle(true);
    clock.advance(61);
    EXPECT_FALSE(logger->appearsActive()) << "away once the idle time passes the threshold";
    EXPECT_EQ(logger->awaySince(), at(30));
    clock.advance(109);
    desktop->setUserIdle(false);
    clock.advance(10);
    EXPECT_TRUE(logger->appearsActive());
    logger->prepareForShutdown();
    clock.runUntilIdle();

    auto stored = activities();
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].start, at(1));
    EXPECT_EQ(stored[0].end, at(30)) << "ends at the last input";
    EXPECT_EQ(stored[1].start, at(201));
    EXPECT_EQ(stored[1].end, at(210));
    EXPECT_EQ(presenter->appearances, (std::vector<bool> { true, false, true, false }));
    EXPECT_EQ(asks.count(), 0u) << "asking is off by default";
}

TEST_F(InfoLoggerIdleTest, TheUserIsAskedAboutTheAbsenceWhenBack)
{
    HelperPreferences::sharedInstance()->setShouldAskForTaskAfterIdle(true);
    NotificationRecorder asks(InfoLogger::kAskForTaskAfterIdleNotification);
    runAbsence();
    ASSERT_EQ(asks.count(), 1u);
    auto const& info = asks.posts()[0].userInfo;
    EXPECT_EQ(info[InfoLogger::kIdleStartKey].asDate(), at(30));
    EXPECT_EQ(info[InfoLogger::kIdleEndKey].asDate(), at(201)) << "the first tick that finds the user back";
}

TEST_F(InfoLoggerIdleTest, TheAbsenceIsRecordedWhenTrackingIsNotSuspendedUponIdle)
{
    HelperPreferences::sharedInstance()->setShouldSuspendTrackingUponIdle(false);
    HelperPreferences::sharedInstance()->setShouldAskForTaskAfterIdle(true);
    NotificationRecorder asks(InfoLogger::kAskForTaskAfterIdleNotification);
    runAbsence();
    auto stored = activities();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].end, at(210));
    EXPECT_EQ(asks.count(), 0u) << "nothing to ask about when the time was recorded";
}

TEST_F(InfoLoggerIdleTest, AUserInACallIsNotAway)
{
    detector->inCall = true;
    runAbsence();
    auto stored = activities();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].end, at(210));
}

TEST_F(InfoLoggerIdleTest, OpeningTheStatusMenuEndsTheAbsence)
{
    logger->setShouldTrack(true);
    desktop->setUserIdle(true);
    clock.advance(100);
    ASSERT_FALSE(logger->appearsActive());
    logger->statusItemClicked();
    clock.advance(1);
    EXPECT_TRUE(logger->appearsActive());
}

// A tracker-like loop that runs, on a manual clock and as fast as it can, until it is killed:
// a simulated desktop switches between two applications every 7 s and the window title follows
// the time, so every activity is known in advance. After each written batch it reports the
// latest end written on the file descriptor named by the environment.
constexpr auto kChildDescriptorVariable = "MOVIRA_LOOP_CHILD_FD";
constexpr double kSwitchEvery = 7;

std::string titleAt(double secondsSinceStart)
{
    return "Window " + std::to_string(static_cast<long>(secondsSinceStart / kSwitchEvery));
}

class DesktopExtractor final : public InfoLoggerExtractor {
public:
    explicit DesktopExtractor(kit::Date start) : m_start(start) { }
    std::set<std::string> noAccessibilityApplicationBundleIdentifiers() override { return {}; }
    std::shared_ptr<MVActivity> getCurrentActivity() override
    {
        auto application = kit::Workspace::shared().frontmostApplication();
        if (!application)
            return nullptr;
        auto activity = MVActivity::create(application);
        auto details = MVActivityDetails::create();
        details->setWindowTitle(titleAt(kit::Date::now().timeIntervalSince(m_start)));
        activity->setDetails(details);
        return activity;
    }
    void callInfoExtractorFor(MVActivity&) override { }
    void relaunchWithDelay(double) override { }
    std::shared_ptr<InfoLoggerAccessibilityStatsProvider> accessibilityStatsProvider() override { return nullptr; }

private:
    kit::Date m_start;
};

TEST(InfoLoggerCrashTest, DISABLED_ChildRunsTheLoopUntilKilled)
{
    char const* descriptorText = std::getenv(kChildDescriptorVariable);
    if (!descriptorText)
        GTEST_SKIP() << "runs only as the child of KilledMidRunLosesAtMostTheLastBatch";
    int descriptor = std::atoi(descriptorText);

    kit::testing::ManualClock clock;
    kit::Date start = kit::Date::now();
    auto simulated = kit::SimulatedDesktop::create();
    for (auto [identifier, bundleIdentifier, name] : { std::tuple { 101, "com.apple.Safari", "Safari" }, std::tuple { 102, "com.apple.mail", "Mail" } }) {
        kit::SimulatedApplication::Description description;
        description.processIdentifier = identifier;
        description.bundleIdentifier = bundleIdentifier;
        description.name = name;
        description.executable = std::string("/Applications/") + name + ".app/Contents/MacOS/" + name;
        simulated->addApplication(description);
    }
    ASSERT_TRUE(simulated->activate(101).ok());
    for (int step = 1; step <= 5000; ++step)
        simulated->addTimelineStep({ step * kSwitchEvery - 0.5, kit::SimulatedDesktop::Activate { step % 2 ? 102 : 101 } });
    kit::testing::InstalledDesktop desktop(simulated);

    auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
    ASSERT_TRUE(opened.ok()) << opened.error().message;
    auto wrapper = DatabaseWrapper::create(opened->database);
    DatabaseWrapper::setSharedInstance(wrapper);
    wrapper->activityWriter()->onBatchWritten = [descriptor](ActivityWriter::BatchResult const& result) {
        if (!result.status || !result.latestEnd)
            return;
        auto line = std::to_string(result.latestEnd->timeIntervalSince1970()) + "\n";
        if (::write(descriptor, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            std::_Exit(3);
    };

    auto extractor = std::make_shared<DesktopExtractor>(start);
    auto logger = InfoLogger::create();
    logger->setActivityWriter(wrapper->activityWriter());
    logger->setInfoExtractor(extractor);
    simulated->startTimeline();
    logger->setShouldTrack(true);
    for (;;)
        clock.advance(1);
}

class InfoLoggerKillTest : public DatabaseTest { };

TEST_F(InfoLoggerKillTest, KilledMidRunLosesAtMostTheLastBatch)
{
    // The child opens the same database file itself.
    DatabaseWrapper::setSharedInstance(nullptr);
    wrapper.reset();
    writer.reset();
    db.reset();

    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    std::vector<std::string> arguments = { "/proc/self/exe", "--gtest_filter=InfoLoggerCrashTest.DISABLED_ChildRunsTheLoopUntilKilled",
        "--gtest_also_run_disabled_tests" };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry)
        environment.emplace_back(*entry);
    environment.push_back(std::string(kChildDescriptorVariable) + "=" + std::to_string(fds[1]));
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> result;
        for (auto& text : texts)
            result.push_back(text.data());
        result.push_back(nullptr);
        return result;
    };
    auto argv = pointers(arguments);
    auto envp = pointers(environment);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    int spawned = posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    ASSERT_EQ(spawned, 0) << std::strerror(spawned);

    // Wait, reading the child's reports, until a dozen batches are in; then kill it wherever it is.
    constexpr int kBatchesBeforeKill = 12;
    std::string received;
    int reports = 0;
    double latestReportedEnd = 0;
    char buffer[256];
    while (reports < kBatchesBeforeKill) {
        auto count = ::read(fds[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        received.append(buffer, static_cast<std::size_t>(count));
        for (auto newline = received.find('\n'); newline != std::string::npos; newline = received.find('\n')) {
            latestReportedEnd = std::stod(received.substr(0, newline));
            received.erase(0, newline + 1);
            ++reports;
        }
    }
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(fds[0]);
    ASSERT_EQ(reports, kBatchesBeforeKill) << "the child ended early";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

    auto reopened = PotentiallyMutableDatabase::open(PotentiallyMutableDatabase::defaultPath());
    ASSERT_TRUE(reopened.ok()) << "the database opens cleanly: " << reopened.error().message;
    auto fetched = AppActivity::fetchInRange(**reopened, kit::Date::distantPast(), kit::Date::distantFuture());
    ASSERT_TRUE(fetched.ok());
    auto const& stored = *fetched;

    // Every activity that began by the last reported batch is there, each as the loop saw it.
    double childStart = start.timeIntervalSince1970();
    double reported = latestReportedEnd - childStart;
    std::size_t expectedAtLeast = static_cast<std::size_t>(reported / kSwitchEvery) + 1;
    ASSERT_GE(stored.size(), expectedAtLeast);
    for (std::size_t i = 0; i < stored.size(); ++i) {
        SCOPED_TRACE("activity " + std::to_string(i));
        double expectedStart = i == 0 ? 1 : static_cast<double>(i) * kSwitchEvery;
        EXPECT_EQ(stored[i].start, at(expectedStart));
        EXPECT_EQ(stored[i].windowTitle, titleAt(expectedStart));
        if (i + 1 < stored.size()) {
            EXPECT_EQ(stored[i].end, stored[i + 1].start) << "activities follow each other without holes";
        }
    }
    EXPECT_GE(stored.back().end.timeIntervalSince1970(), latestReportedEnd) << "nothing of a completed batch is lost";
}

}

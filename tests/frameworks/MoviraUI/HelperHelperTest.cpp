#include "frameworks/MoviraUI/HelperHelper.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <unistd.h>

#include "frameworks/MoviraUI/DataFolderLock.h"
#include "frameworks/MoviraUI/InfoLoggerAccessibilityStatsProvider.h"
#include "kit/foundation/Calendar.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Paths.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ModalResponder.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

std::string readAll(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::vector<AnalyticsWrapper::LoggedEvent> eventsNamed(std::string const& name)
{
    std::vector<AnalyticsWrapper::LoggedEvent> found;
    for (auto& event : AnalyticsWrapper::loggedEvents()) {
        if (event.name == name)
            found.push_back(event);
    }
    return found;
}

class HelperHelperTest : public ::testing::Test {
protected:
    void TearDown() override { kit::Calendar::setDefaultTimeZoneForTesting(std::nullopt); }

    enum class DataFolder { This, Another };

    // A process folder as /proc shows it; a tracker of this data folder holds its lock file open.
    void addProcess(std::string const& identifier, std::string const& name, long uid, DataFolder dataFolder = DataFolder::This)
    {
        auto folder = processRoot / identifier;
        fs::create_directories(folder / "fd");
        fs::create_symlink("/dev/null", folder / "fd" / "0");
        auto lockFile = dataFolder == DataFolder::This ? DataFolderLock::path() : home.root() / "elsewhere" / DataFolderLock::kFileName;
        fs::create_symlink(fs::weakly_canonical(lockFile), folder / "fd" / "3");
        std::ofstream(folder / "comm") << name << "\n";
        std::ofstream(folder / "status") << "Name:\t" << name << "\nUmask:\t0022\nUid:\t" << uid << "\t" << uid << "\t" << uid
                                         << "\t" << uid << "\nGid:\t100\t100\t100\t100\n";
    }

    kit::testing::ManualClock clock;
    TemporaryHome home;
    kit::testing::InstalledDesktop desktop;
    fs::path processRoot = home.root() / "proc";
    std::shared_ptr<HelperHelper> helper = HelperHelper::sharedInstance();
};

TEST_F(HelperHelperTest, ActivatedLoggingWritesTheProgramsLogFile)
{
    HelperHelper::activateLogging();
    HelperHelper::activateLogging();
    kit::logInfo("tracker started");
    auto text = readAll(HelperHelper::logFilePath());
    EXPECT_EQ(text, "2026-12-21T09:00:00.000Z [INFO] tracker started\n");
    EXPECT_EQ(HelperHelper::logFilePath().parent_path(), kit::Paths::logsFolder());
}

TEST_F(HelperHelperTest, TheLogFileStartsAfreshBeyondItsLimit)
{
    ASSERT_TRUE(kit::Paths::ensureExists(kit::Paths::Folder::Logs).ok());
    std::string old(HelperHelper::kMaximumLogFileSize - 10, 'x');
    std::ofstream(HelperHelper::logFilePath(), std::ios::binary) << old;
    HelperHelper::activateLogging();
    kit::logInfo("one more line");
    EXPECT_EQ(readAll(HelperHelper::logFilePath().string() + ".1"), old);
    EXPECT_EQ(readAll(HelperHelper::logFilePath()), "2026-12-21T09:00:00.000Z [INFO] one more line\n");
}

TEST_F(HelperHelperTest, OtherTrackersOfThisUserAreFoundInTheWorkspaceAndTheProcessList)
{
    kit::SimulatedApplication::Description running;
    running.processIdentifier = 4242;
    running.bundleIdentifier = HelperHelper::kHelperBundleIdentifier;
    running.name = "Movira Tracker";
    desktop->addApplication(running);
    long uid = static_cast<long>(::getuid());
    addProcess("123", "MoviraHelper", uid);
    addProcess("124", "MoviraHelper", uid + 1);
    addProcess("125", "bash", uid);
    addProcess("127", "MoviraHelper", uid, DataFolder::Another);
    addProcess(std::to_string(::getpid()), "MoviraHelper", uid);
    addProcess("self", "MoviraHelper", uid);
    fs::create_directories(processRoot / "126"); // a process that ended while we looked

    EXPECT_EQ(helper->otherRunningHelpers(processRoot), (std::vector<std::int32_t> { 123, 4242 }));
}

TEST_F(HelperHelperTest, AnotherTrackerIsWarnedAboutUntilTheUserSaysNotAgain)
{
    addProcess("123", "MoviraHelper", static_cast<long>(::getuid()));
    kit::testing::ModalResponder responder;
    responder.answer(kit::testing::AlertAnswer::button(0).withSuppression(false));
    responder.answer(kit::testing::AlertAnswer::button(0).withSuppression(true));

    EXPECT_EQ(helper->searchForOtherRunningHelpersAndMaybeDisplayAWarning(processRoot), (std::vector<std::int32_t> { 123 }));
    helper->searchForOtherRunningHelpersAndMaybeDisplayAWarning(processRoot);
    helper->searchForOtherRunningHelpersAndMaybeDisplayAWarning(processRoot);
    ASSERT_EQ(responder.count(), 2u);
    EXPECT_EQ(responder.last().messageText, "Another Movira tracker is already running.");
    EXPECT_NE(responder.last().informativeText.find("(process 123)"), std::string::npos);
    EXPECT_EQ(eventsNamed(HelperHelper::kOtherRunningHelpersEvent).size(), 3u) << "each search that finds one is counted";

    fs::remove_all(processRoot / "123");
    EXPECT_TRUE(helper->searchForOtherRunningHelpersAndMaybeDisplayAWarning(processRoot).empty());
    EXPECT_EQ(eventsNamed(HelperHelper::kOtherRunningHelpersEvent).size(), 3u);
}

TEST_F(HelperHelperTest, WithoutAnyoneToAskTheWarningIsOnlyLogged)
{
    addProcess("123", "MoviraHelper", static_cast<long>(::getuid()));
    EXPECT_EQ(helper->searchForOtherRunningHelpersAndMaybeDisplayAWarning(processRoot).size(), 1u);
    EXPECT_EQ(eventsNamed(HelperHelper::kOtherRunningHelpersEvent).size(), 1u);
}

struct Flags {
    bool entered = false, application = false, window = false, used = false;
};

struct Stats final : InfoLoggerAccessibilityStatsProvider {
    explicit Stats(Flags flags) : flags(flags) { }
    Flags flags;
    InfoLoggerAccessibilityStatistics accessibilityStatistics() const override
    {
        InfoLoggerAccessibilityStatistics statistics;
        statistics.numberOfTimesWeHaveSeenAlwaysIgnoredApplications = 3;
        statistics.hasEnteredAccessibilityBranchAtAll = flags.entered;
        statistics.hasSuccessfullyFetchedAccessibilityApplication = flags.application;
        statistics.hasSuccessfullyFetchedAccessibilityWindow = flags.window;
        statistics.unsuccessfulWindowFetchesSinceLastSuccessful = 40;
        statistics.lastApplicationWithoutWindow = "com.apple.Safari";
        statistics.lastWindowFetchError = -25204;
        statistics.hasSuccessfullyUsedAccessibility = flags.used;
        return statistics;
    }
};

TEST_F(HelperHelperTest, TheAccessibilityCheckTellsAWorkingPermissionFromAWithheldOne)
{
    using Outcome = HelperHelper::AccessibilityCheckOutcome;
    struct Case {
        char const* name;
        Flags flags;
        Outcome expected;
        char const* outcomeName;
    };
    std::vector<Case> const cases = {
        { "nothing read yet", Flags {}, Outcome::NotAttempted, "notAttempted" },
        { "titles read", Flags { .entered = true, .application = true, .window = true, .used = true }, Outcome::Working, "working" },
        { "windows read, no title yet", Flags { .entered = true, .application = true, .window = true }, Outcome::Working, "working" },
        { "applications but never a window", Flags { .entered = true, .application = true }, Outcome::Failing, "failing" },
        { "not even an application", Flags { .entered = true }, Outcome::Failing, "failing" },
    };
    kit::testing::ModalResponder responder;
    responder.setDefaultAnswer(kit::testing::AlertAnswer::button(0));
    std::size_t failing = 0;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(helper->checkForAccessibilitySuccessWithAccessibilityStatsProvider(Stats(c.flags)), c.expected);
        auto events = eventsNamed(HelperHelper::kAccessibilityCheckEvent);
        ASSERT_FALSE(events.empty());
        auto const& attributes = *events.back().attributes;
        EXPECT_EQ(attributes.at("outcome").asText(), c.outcomeName);
        EXPECT_EQ(attributes.at("unsuccessfulWindowFetchesSinceLastSuccessful").asText(), "50");
        EXPECT_EQ(attributes.at("lastWindowFetchError").asText(), "-25204");
        EXPECT_EQ(attributes.at("lastAlwaysIgnoredApplication").asText(), "(nil)");
        if (c.expected == Outcome::Failing)
            ++failing;
        EXPECT_EQ(responder.count(), failing) << "a warning only for a withheld permission";
    }
}

TEST_F(HelperHelperTest, APauseUntilTomorrowLastsUntilTheUsersMidnight)
{
    // The clock stands at Monday 2026-12-21 09:00 UTC.
    kit::Calendar::setDefaultTimeZoneForTesting("UTC");
    EXPECT_DOUBLE_EQ(helper->secondsUntilTomorrow(), 15 * 3600);
    kit::Calendar::setDefaultTimeZoneForTesting("Europe/Berlin");
    EXPECT_DOUBLE_EQ(helper->secondsUntilTomorrow(), 14 * 3600);
    kit::Calendar::setDefaultTimeZoneForTesting("America/Los_Angeles");
    EXPECT_DOUBLE_EQ(helper->secondsUntilTomorrow(), 23 * 3600);
}

TEST_F(HelperHelperTest, TimerButtonsNeedADatabaseWithARunningTimerManager)
{
    DatabaseWrapper::setSharedInstance(nullptr);
    EXPECT_FALSE(helper->taskButtonsEnabled());
    auto opened = PotentiallyMutableDatabase::openDefault(PotentiallyMutableDatabase::Recovery::None);
    ASSERT_TRUE(opened.ok());
    DatabaseWrapper::setSharedInstance(DatabaseWrapper::create(opened->database));
    EXPECT_FALSE(helper->taskButtonsEnabled()) << "no timer manager installed";
}

TEST_F(HelperHelperTest, TheHelperReloadsWhenTheOtherProgramAsksOrTheShortcutChanges)
{
    NotificationRecorder reloads(HelperHelper::kFullStateReloadNotification);
    helper->initializeHelper();
    helper->initializeHelper();
    kit::Notification fromMainProgram;
    fromMainProgram.name = HelperHelper::kFullStateReloadNotification;
    kit::DistributedNotificationCenter::defaultCenter().receiveFromOtherProcess(fromMainProgram);
    EXPECT_EQ(reloads.count(), 1u);
    HelperPreferences::sharedInstance()->setString("cmd+shift+T", HelperPreferences::startTaskShortcutKey());
    EXPECT_EQ(reloads.count(), 2u);
    HelperPreferences::sharedInstance()->setString("cmd+shift+T", HelperPreferences::kStatusItemVisibleKey);
    EXPECT_EQ(reloads.count(), 2u) << "other settings do not reload everything";
}

TEST_F(HelperHelperTest, ALaunchIsCounted)
{
    helper->logLaunchEvents();
    auto events = eventsNamed(HelperHelper::kLaunchEvent);
    ASSERT_EQ(events.size(), 1u);
    ASSERT_TRUE(events[0].attributes);
    EXPECT_TRUE(events[0].attributes->contains("version"));
    EXPECT_TRUE(events[0].attributes->contains("systemVersion"));
}

}

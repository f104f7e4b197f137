#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "MoviraHelper/capture/ActivityCapture.h"
#include "MoviraHelper/capture/MVInfoExtractor.h"
#include "MoviraHelper/capture/MVInfoExtractorCurrentActivity.h"
#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/Application.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "frameworks/MoviraUI/DatabaseWrapper.h"
#include "frameworks/MoviraUI/InfoLogger.h"
#include "frameworks/MoviraUI/InfoLoggerExtractor.h"
#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"

namespace {

constexpr auto kTourFile = MOVIRA_SOURCE_DIR "/examples/desktops/capture-tour.json";
constexpr auto kSlack = "com.tinyspeck.slackmacgap";
constexpr auto kSecurityAgent = "com.apple.SecurityAgent";
// The loop starts this long after the timeline, so that every tick falls between two steps.
constexpr double kTickOffset = 0.5;
// Tracking goes on this long after the last step, as the tracker's replay does.
constexpr double kTail = 15.0;

// One stored app activity, its times in seconds after the start of the tour.
struct Recorded {
    std::optional<std::string> bundleIdentifier;
    std::optional<std::string> windowTitle;
    std::optional<std::string> documentPath;
    bool isFullscreen = false;
    std::vector<std::string> pathComponents;
    double start = 0;
    double end = 0;

    bool operator==(Recorded const&) const = default;
};

void PrintTo(Recorded const& recorded, std::ostream* out)
{
    auto text = [](std::optional<std::string> const& value) { return value ? "\"" + *value + "\"" : std::string("none"); };
    *out << "{" << text(recorded.bundleIdentifier) << ", " << text(recorded.windowTitle) << ", "
         << text(recorded.documentPath) << ", " << (recorded.isFullscreen ? "full screen" : "windowed") << ", [";
    for (std::size_t i = 0; i < recorded.pathComponents.size(); ++i)
        *out << (i ? ", " : "") << "\"" << recorded.pathComponents[i] << "\"";
    *out << "], " << recorded.start << " to " << recorded.end << "}";
}

std::vector<Recorded> only(std::vector<Recorded> const& recorded, std::string const& bundleIdentifier)
{
    std::vector<Recorded> found;
    for (auto const& entry : recorded) {
        if (entry.bundleIdentifier == bundleIdentifier)
            found.push_back(entry);
    }
    return found;
}

// The real tracking loop with the real capture, on the tour desktop, writing into a fresh
// database of a fresh home, on a manual clock.
class CaptureEndToEndTest : public ::testing::Test {
protected:
    CaptureEndToEndTest() { resetShared(); }
    ~CaptureEndToEndTest() override { resetShared(); }

    void SetUp() override
    {
        auto loaded = kit::SimulatedDesktopFile::load(kTourFile);
        ASSERT_TRUE(loaded.ok()) << loaded.error().message;
        m_desktop.emplace(std::move(loaded).value());

        auto wrapper = DatabaseWrapper::openDefault();
        ASSERT_TRUE(wrapper.ok()) << wrapper.error().message;
        DatabaseWrapper::setSharedInstance(wrapper.value());
        m_db = wrapper.value()->db();
        m_logger->setInfoExtractor(m_capture);
        m_logger->setActivityWriter(wrapper.value()->activityWriter());
    }

    void TearDown() override
    {
        m_clock.runUntilIdle();
        DatabaseWrapper::setSharedInstance(nullptr);
    }

    // The process-wide state the capture, the loop and the database keep between ticks.
    static void resetShared()
    {
        MVInfoExtractorCurrentActivity::resetForTesting();
        kit::resetOnceValuesForTesting();
        MVInfoExtractor::resetRegistryForTesting();
        InfoLogger::resetSharedInstanceForTesting();
        DatabaseWrapper::resetSharedInstanceForTesting();
        ErrorLogger::sharedInstance().resetForTesting();
        kit::UserDefaults::resetForTesting();
        kit::UserDefaults::setStandardDomainName(HelperPreferences::kDefaultsDomainName);
    }

    // Plays the whole timeline with the loop tracking, then quits as the tracker does: the loop
    // prepares for shutdown and everything is in the database once the writer says so.
    std::vector<Recorded> replay()
    {
        bool flushed = false;
        kit::DisposeBag observation;
        kit::NotificationCenter::defaultCenter().addObserver(ActivityWriter::kFlushAndSyncFinishedNotification,
            [&flushed](kit::Notification const&) { flushed = true; }).disposedBy(observation);

        m_start = kit::Date::now();
        (*m_desktop)->startTimeline();
        m_clock.advance(kTickOffset);
        m_logger->setShouldTrack(true);
        m_clock.advance((*m_desktop)->timelineDuration() + kTail - kTickOffset);
        EXPECT_TRUE(m_logger->prepareForShutdown());
        m_clock.runUntilIdle();
        EXPECT_TRUE(flushed) << "the writer never finished";
        EXPECT_EQ((*m_desktop)->timelineErrors(), std::vector<std::string> {});
        EXPECT_TRUE(ErrorLogger::sharedInstance().presentedErrors().empty());

        auto stored = AppActivityWithStrings::fetchInRange(*m_db, kit::Date::distantPast(), kit::Date::distantFuture());
        EXPECT_TRUE(stored.ok()) << (stored.ok() ? "" : stored.error().message);
        std::vector<Recorded> recorded;
        if (!stored.ok())
            return recorded;
        for (auto const& entry : stored.value()) {
            auto const& activity = entry.activity;
            recorded.push_back({ entry.application.bundleIdentifier, activity.windowTitle, activity.documentPath,
                activity.isFullscreen, activity.pathComponents, activity.start.timeIntervalSince(m_start),
                activity.end.timeIntervalSince(m_start) });
        }
        return recorded;
    }

    kit::testing::ManualClock m_clock;
    kit::testing::TemporaryHome m_home;
    std::optional<kit::testing::InstalledDesktop> m_desktop;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    // The tracker's capture, as its application delegate hands it to the loop.
    std::shared_ptr<ActivityCapture> m_capture
        = ActivityCapture::create([](double seconds) { ADD_FAILURE() << "the loop asked for a relaunch after " << seconds << " s"; });
    std::shared_ptr<InfoLogger> m_logger = InfoLogger::create();
    kit::Date m_start;
};

TEST_F(CaptureEndToEndTest, EachWindowIsRecordedWithItsTitleDocumentAndFullScreenFlagAndTheIgnoredPromptLeavesAGap)
{
    auto recorded = replay();
    ASSERT_FALSE(recorded.empty());
    std::erase_if(recorded, [](Recorded const& entry) { return entry.bundleIdentifier == kSlack; });

    std::vector<Recorded> const expected {
        { "com.apple.TextEdit", "Proposal.rtf", "file:///Users/anna/Documents/Proposal.rtf", false, {}, 1.5, 20.5 },
        // Without the unsaved-changes marker the edited spreadsheet is the same activity as before.
        { "com.apple.iWork.Numbers", "Budget.numbers", "file:///Users/anna/Documents/Budget.numbers", false, {}, 20.5, 40.5 },
        // As large as the screen: full screen, though the window does not say so.
        { "com.apple.iWork.Keynote", "Quarterly review", "file:///Users/anna/Documents/Quarterly%20review.key", true, {},
            40.5, 60.5 },
    };
    EXPECT_EQ(recorded, expected);

    // The password prompt in front from 60 to 70 records nothing, not even its application.
    auto applications = Application::fetchAll(*m_db);
    ASSERT_TRUE(applications.ok()) << applications.error().message;
    for (auto const& application : applications.value())
        EXPECT_NE(application.bundleIdentifier, std::optional<std::string>(kSecurityAgent));
    auto statistics = m_capture->accessibilityStatistics();
    EXPECT_EQ(statistics.numberOfTimesWeHaveSeenAlwaysIgnoredApplications, 10) << "one per tick in front";
    EXPECT_EQ(statistics.lastAlwaysIgnoredApplication, std::optional<std::string>(kSecurityAgent));
    EXPECT_TRUE(statistics.hasSuccessfullyFetchedAccessibilityWindow);
    EXPECT_TRUE(statistics.hasSuccessfullyUsedAccessibility);
}

TEST_F(CaptureEndToEndTest, SlackInFrontRecordsItsChannelAsPathComponentsWorkspaceFirst)
{
    auto recorded = replay();
    auto const end = (*m_desktop)->timelineDuration() + kTail;
    // The first activity after the prompt; a new channel in the title is a new activity.
    std::vector<Recorded> const expected {
        { kSlack, std::nullopt, std::nullopt, false, { "Acme", "design-review" }, 70.5, 85.5 },
        { kSlack, std::nullopt, std::nullopt, false, { "Acme", "anna (DM)" }, 85.5, end },
    };
    EXPECT_EQ(only(recorded, kSlack), expected);
    ASSERT_FALSE(recorded.empty());
    EXPECT_EQ(recorded.back(), expected.back()) << "Slack is in front at the end";
}

}

#include "MoviraHelper/calls/RunningCallDetector.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>

#include "MoviraHelper/calls/CallEndedNotification.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "tests/frameworks/MoviraDatabase/SQLTestSupport.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/calls/CallsDatabaseTest.h"

namespace {

using Mode = HelperPreferencesCallNotificationMode;
using Settings = RunningCallDetectorSettings;

CallMetadata service(std::string name, std::optional<std::string> meetingTitle = std::nullopt)
{
    return { std::move(name), std::nullopt, std::move(meetingTitle), false };
}

// An application without a known service that counts: its audio assertions were separate.
CallMetadata countingUnknown(std::string appName = "Recorder")
{
    return { std::nullopt, std::move(appName), std::nullopt, true };
}

class RunningCallDetectorTest : public calls_testing::CallsDatabaseTest {
protected:
    RunningCallDetectorTest() { m_detector = RunningCallDetector::create(); }

    // A call seen from `start` to `start + duration`, then a tick after the threshold.
    void runCall(std::string const& bundleIdentifier, CallMetadata const& metadata, double duration)
    {
        auto start = m_clock.now();
        m_detector->mergeCandidate({ bundleIdentifier, metadata }, start);
        m_detector->mergeCandidate({ bundleIdentifier, metadata }, start.addingTimeInterval(duration));
        m_detector->endCallsOver(start.addingTimeInterval(duration + 3));
    }

    static std::optional<std::string> actionTaken()
    {
        auto events = eventsNamed(RunningCallDetector::kCallEndDetectedForUnknownApplicationEvent);
        if (events.empty() || !events.back().attributes)
            return std::nullopt;
        return (*events.back().attributes)["actionTaken"].asText();
    }

    static bool lastDetectedCallDateWritten()
    {
        return preferences().getDate(Settings::kLastDetectedCallDateKey).has_value();
    }

    std::shared_ptr<RunningCallDetector> m_detector;
};

TEST_F(RunningCallDetectorTest, ACallIsOverOnceNotSeenForLongerThanTheThreshold)
{
    auto start = m_clock.now();
    m_detector->mergeCandidate({ "us.zoom.xos", service("Zoom") }, start);
    m_detector->endCallsOver(start.addingTimeInterval(2));
    EXPECT_EQ(m_detector->runningCallsByBundleIdentifier().size(), 1u);
    m_detector->endCallsOver(start.addingTimeInterval(3));
    EXPECT_TRUE(m_detector->runningCallsByBundleIdentifier().empty());
    EXPECT_EQ(eventNames(),
        (std::vector<std::string> { RunningCallDetector::kCallStartDetectedEvent, RunningCallDetector::kCallEndDetectedEvent }));

    auto end = eventsNamed(RunningCallDetector::kCallEndDetectedEvent).front().attributes.value();
    EXPECT_EQ(end, (kit::Value::Dictionary {
                       { "bundleIdentifier", "us.zoom.xos" },
                       { "appName", "(nil)" },
                       { "appNamePresent", false },
                       { "serviceNamePresent", true },
                       { "meetingTitlePresent", false },
                       { "serviceName", "Zoom" },
                       { "serviceNamePresent.us.zoom.xos", true },
                       { "meetingTitlePresent.us.zoom.xos", false },
                       { "duration", "0" },
                   }));
}

TEST_F(RunningCallDetectorTest, WhatHappensToAnEndedCall)
{
    struct Case {
        char const* name;
        CallMetadata metadata;
        double duration;
        Mode mode;
        bool saveAtOnce;
        bool runningTimer;
        std::string expectedAction;
        bool dateWritten;
        std::size_t editors;
        std::size_t entries;
    };
    Case const cases[] = {
        { "popover", countingUnknown(), 60, Mode::popover, false, false, "popover", true, 1, 0 },
        { "too short", countingUnknown(), 59.9, Mode::popover, false, false, "tooShort", false, 0, 0 },
        { "nothing", countingUnknown(), 600, Mode::nothing, false, false, "none", true, 0, 0 },
        { "saved", countingUnknown(), 600, Mode::nothing, true, false, "save", true, 0, 1 },
        { "saved and edited", countingUnknown(), 600, Mode::popover, true, false, "saveAndEdit", true, 1, 1 },
        { "saved and edited, notification mode", countingUnknown(), 600, Mode::notification, true, false, "saveAndEdit", true, 1, 1 },
        { "timer running", countingUnknown(), 600, Mode::popover, false, true, "tooShort", false, 0, 0 },
        // A call that does not count has no title: it is neither saved nor offered.
        { "does not count, popover", { std::nullopt, "Recorder", std::nullopt, false }, 600, Mode::popover, false, false, "tooShort",
            false, 0, 0 },
        { "does not count, saved", { std::nullopt, "Recorder", std::nullopt, false }, 600, Mode::popover, true, false, "tooShort",
            false, 0, 0 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        setCallNotificationMode(preferences(), c.mode);
        preferences().setBool(c.saveAtOnce, Settings::kImmediatelySaveTimeEntriesForCallsKey);
        preferences().removeObject(Settings::kLastDetectedCallDateKey);
        if (c.runningTimer) {
            TaskActivityDescriptor timer;
            timer.start = m_clock.now();
            ASSERT_TRUE(m_manager->startTaskActivity(timer).ok());
        }
        auto entriesBefore = timeEntries().size();

        runCall("com.example.recorder", c.metadata, c.duration);
        m_clock.runUntilIdle();

        EXPECT_EQ(actionTaken(), c.expectedAction);
        EXPECT_EQ(lastDetectedCallDateWritten(), c.dateWritten);
        EXPECT_EQ(openEditors().size(), c.editors);
        EXPECT_EQ(timeEntries().size() - entriesBefore, c.entries);
        if (c.entries) {
            auto saved = timeEntries().back();
            EXPECT_EQ(saved.title, "Recorder call");
        }

        for (auto const& editor : openEditors())
            editor->cancel();
        if (c.runningTimer)
            m_manager->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);
        m_clock.runUntilIdle();
    }
}

TEST_F(RunningCallDetectorTest, WithoutDatabaseNothingIsOfferedButTheCallStillEnds)
{
    setCallNotificationMode(preferences(), Mode::popover);
    DatabaseWrapper::setSharedInstance(nullptr);
    runCall("com.example.recorder", countingUnknown(), 600);
    EXPECT_EQ(actionTaken(), "tooShort");
    EXPECT_FALSE(lastDetectedCallDateWritten());
    EXPECT_TRUE(m_detector->runningCallsByBundleIdentifier().empty());
    EXPECT_EQ(eventsNamed(RunningCallDetector::kCallEndDetectedEvent).size(), 1u);
}

TEST_F(RunningCallDetectorTest, SavedCallKeepsWholeSecondsAndItsTitle)
{
    setCallNotificationMode(preferences(), Mode::nothing);
    preferences().setBool(true, Settings::kImmediatelySaveTimeEntriesForCallsKey);
    auto start = kit::Date(1797843600.7);
    m_detector->mergeCandidate({ "com.microsoft.teams", service("Teams", "Weekly") }, start);
    m_detector->mergeCandidate({ "com.microsoft.teams", service("Teams") }, kit::Date(1797846312.3));
    m_detector->endCallsOver(kit::Date(1797846320));
    auto entries = timeEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].start, kit::Date(1797843600));
    EXPECT_EQ(entries[0].end, kit::Date(1797846312));
    EXPECT_EQ(entries[0].title, "Teams call: Weekly");
}

TEST_F(RunningCallDetectorTest, ASavedCallThatIsRolledBackOpensNoEditor)
{
    // Every new time entry breaks a deferred constraint: the entry is made, the commit fails.
    ASSERT_TRUE(m_wrapper->db()->mutateOrPresentError(__FILE__, __LINE__, [](DatabaseMutator& mutator) -> kit::Status {
        for (auto sql : { "CREATE TEMP TABLE parent (id INTEGER PRIMARY KEY)",
                 "CREATE TEMP TABLE child (parent_id INTEGER REFERENCES parent (id) DEFERRABLE INITIALLY DEFERRED)",
                 "CREATE TEMP TRIGGER break_commit AFTER INSERT ON main.time_entries BEGIN INSERT INTO child VALUES (-1); END" }) {
            if (auto done = sqltest::execute(mutator, sql); !done)
                return done.error();
        }
        return {};
    }));
    setCallNotificationMode(preferences(), Mode::popover);
    preferences().setBool(true, Settings::kImmediatelySaveTimeEntriesForCallsKey);
    runCall("com.example.recorder", countingUnknown(), 600);
    m_clock.runUntilIdle();
    EXPECT_TRUE(timeEntries().empty());
    EXPECT_EQ(actionTaken(), "save");
    EXPECT_TRUE(openEditors().empty());
}

TEST_F(RunningCallDetectorTest, NotificationModeAsksForPermissionAndThenNotifies)
{
    setCallNotificationMode(preferences(), Mode::notification);
    runCall("us.zoom.xos", service("Zoom", "Weekly"), 65);
    // The desktop answers the permission request later.
    EXPECT_TRUE(m_desktop->shownNotifications().empty());
    m_clock.runUntilIdle();
    auto shown = m_desktop->shownNotifications();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].request.content.title, "Zoom call has ended (1m 5s): Weekly");
    EXPECT_EQ(shown[0].request.content.categoryIdentifier, CallEndedNotification::kCategoryIdentifier);
    EXPECT_TRUE(openEditors().empty());
}

TEST_F(RunningCallDetectorTest, DeniedNotificationsOpenTheEditorInstead)
{
    setCallNotificationMode(preferences(), Mode::notification);
    m_desktop->setNotificationsAllowed(false);
    runCall("com.example.recorder", countingUnknown(), 120);
    EXPECT_EQ(actionTaken(), "tooShort");
    m_clock.runUntilIdle();
    EXPECT_TRUE(m_desktop->shownNotifications().empty());
    ASSERT_EQ(openEditors().size(), 1u);
    EXPECT_EQ(openEditors()[0]->titleText(), "Recorder call");
}

// A notification server that answers permission requests later from a thread of its own, as
// the platform may, and records on which thread notifications were shown.
class ThreadedNotificationServer final : public kit::UserNotificationBackend {
public:
    void requestAuthorization(kit::UserNotificationAuthorizationOption, std::function<void(bool)> answer) override
    {
        std::lock_guard lock(m_mutex);
        m_pendingAnswers.push_back(std::move(answer));
    }
    kit::UserNotificationAuthorizationStatus authorizationStatus() override { return m_status; }
    kit::Status show(kit::UserNotification const& notification, std::optional<kit::UserNotificationCategory> const&) override
    {
        std::lock_guard lock(m_mutex);
        m_shownOnMainThread.push_back(kit::isMainThread());
        m_titles.push_back(notification.request.content.title);
        return {};
    }
    void remove(std::vector<std::string> const&) override { }

    // The user allowed notifications: every waiting request hears so, on another thread.
    void grantFromAnotherThread()
    {
        std::vector<std::function<void(bool)>> answers;
        {
            std::lock_guard lock(m_mutex);
            answers.swap(m_pendingAnswers);
        }
        m_status = kit::UserNotificationAuthorizationStatus::Authorized;
        std::thread([answers] {
            for (auto const& answer : answers)
                answer(true);
        }).join();
    }

    std::vector<bool> shownOnMainThread() const
    {
        std::lock_guard lock(m_mutex);
        return m_shownOnMainThread;
    }
    std::vector<std::string> titles() const
    {
        std::lock_guard lock(m_mutex);
        return m_titles;
    }

private:
    std::atomic<kit::UserNotificationAuthorizationStatus> m_status { kit::UserNotificationAuthorizationStatus::NotDetermined };
    mutable std::mutex m_mutex;
    std::vector<std::function<void(bool)>> m_pendingAnswers;
    std::vector<bool> m_shownOnMainThread;
    std::vector<std::string> m_titles;
};

TEST_F(RunningCallDetectorTest, PermissionAnsweredOnAnotherThreadIsActedOnOnTheMainThreadPerCall)
{
    auto server = std::make_shared<ThreadedNotificationServer>();
    kit::UserNotificationBackend::install(server);
    setCallNotificationMode(preferences(), Mode::notification);

    auto start = m_clock.now();
    m_detector->mergeCandidate({ "com.example.recorder", countingUnknown("Recorder") }, start);
    m_detector->mergeCandidate({ "com.example.dictaphone", countingUnknown("Dictaphone") }, start);
    m_detector->mergeCandidate({ "com.example.recorder", countingUnknown("Recorder") }, start.addingTimeInterval(70));
    m_detector->mergeCandidate({ "com.example.dictaphone", countingUnknown("Dictaphone") }, start.addingTimeInterval(90));
    m_detector->endCallsOver(start.addingTimeInterval(100));
    EXPECT_EQ(actionTaken(), "tooShort");

    server->grantFromAnotherThread();
    // The answers have come, but nothing has been shown from their thread.
    EXPECT_TRUE(server->titles().empty());
    m_clock.runUntilIdle();
    EXPECT_EQ(server->shownOnMainThread(), (std::vector<bool> { true, true }));
    // Each call is notified with its own values.
    EXPECT_EQ(server->titles(),
        (std::vector<std::string> { "Dictaphone call has ended (1m 30s)", "Recorder call has ended (1m 10s)" }));
    kit::UserNotificationBackend::install(m_desktop.desktop());
}

TEST_F(RunningCallDetectorTest, CandidatesOfOneTickMergeIntoOneCall)
{
    auto start = m_clock.now();
    m_detector->mergeCandidate({ "com.microsoft.teams", { "Teams", "Microsoft Teams", std::nullopt, false } }, start);
    m_detector->mergeCandidate({ "com.microsoft.teams", { std::nullopt, std::nullopt, "Weekly", true } }, start);
    ASSERT_EQ(m_detector->runningCallsByBundleIdentifier().size(), 1u);
    EXPECT_EQ(eventsNamed(RunningCallDetector::kCallStartDetectedEvent).size(), 1u);
    auto const& call = m_detector->runningCallsByBundleIdentifier().at("com.microsoft.teams");
    EXPECT_EQ(call.metadata, (CallMetadata { "Teams", "Microsoft Teams", "Weekly", true }));

    // Later sightings keep what they do not know, and refresh the last sighting only.
    m_detector->mergeCandidate({ "com.microsoft.teams", { std::nullopt, "Teams", std::nullopt, false } }, start.addingTimeInterval(5));
    auto const& later = m_detector->runningCallsByBundleIdentifier().at("com.microsoft.teams");
    EXPECT_EQ(later.metadata, (CallMetadata { "Teams", "Teams", "Weekly", true }));
    EXPECT_EQ(later.startedAt, start);
    EXPECT_EQ(later.lastSeen, start.addingTimeInterval(5));
    EXPECT_EQ(eventsNamed(RunningCallDetector::kCallStartDetectedEvent).size(), 1u);
}

TEST_F(RunningCallDetectorTest, OnlyCallsThatCountAreRunning)
{
    auto now = m_clock.now();
    m_detector->mergeCandidate({ "com.example.recorder", { std::nullopt, "Recorder", std::nullopt, false } }, now);
    EXPECT_FALSE(m_detector->hasRunningCall());
    EXPECT_EQ(m_detector->descriptionOfRunningCalls(), std::nullopt);

    preferences().setBool(false, Settings::kCallDetectionRequiresSeparateAudioAssertionsKey);
    kit::resetOnceValuesForTesting();
    EXPECT_TRUE(m_detector->hasRunningCall());
    EXPECT_EQ(m_detector->descriptionOfRunningCalls(), "Recorder call (0s)");
}

TEST_F(RunningCallDetectorTest, DescribesRunningCallsInTheOrderTheyStarted)
{
    EXPECT_FALSE(m_detector->hasRunningCall());
    EXPECT_EQ(m_detector->descriptionOfRunningCalls(), std::nullopt);

    auto start = m_clock.now();
    // "com.microsoft.teams" sorts before "us.zoom.xos" but started later.
    m_detector->mergeCandidate({ "us.zoom.xos", service("Zoom") }, start);
    m_detector->mergeCandidate({ "com.microsoft.teams", service("Teams", "Weekly") }, start.addingTimeInterval(23));
    m_detector->mergeCandidate({ "com.example.quiet", { std::nullopt, "Quiet", std::nullopt, false } }, start.addingTimeInterval(1));
    m_detector->mergeCandidate({ "us.zoom.xos", service("Zoom") }, start.addingTimeInterval(65));
    m_detector->mergeCandidate({ "com.microsoft.teams", service("Teams") }, start.addingTimeInterval(65));
    EXPECT_TRUE(m_detector->hasRunningCall());
    EXPECT_EQ(m_detector->descriptionOfRunningCalls(), "Zoom call (1m 5s), Teams call: Weekly (42s)");
}

TEST_F(RunningCallDetectorTest, UnknownApplicationEventsLeaveBrowsersAndListedExceptionsOut)
{
    struct Case {
        char const* bundleIdentifier;
        bool reported;
    };
    Case const cases[] = {
        { "com.example.recorder", true },
        { "com.google.Chrome.helper", false },
        { "org.Mozilla.Thunderbird", false },
        { "net.FIREFOX.fork", false },
        { "com.Stack.IO.desktop", false },
        { "com.apple.safari", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier);
        auto before = AnalyticsWrapper::loggedEvents().size();
        runCall(c.bundleIdentifier, { std::nullopt, "App", std::nullopt, false }, 10);
        auto events = AnalyticsWrapper::loggedEvents();
        std::vector<std::string> names;
        for (auto index = before; index < events.size(); ++index)
            names.push_back(events[index].name);
        if (c.reported) {
            EXPECT_EQ(names, (std::vector<std::string> { RunningCallDetector::kCallStartDetectedEvent,
                                 RunningCallDetector::kCallStartDetectedForUnknownApplicationEvent,
                                 RunningCallDetector::kCallEndDetectedEvent,
                                 RunningCallDetector::kCallEndDetectedForUnknownApplicationEvent }));
            EXPECT_EQ(events[before + 1].attributes,
                (kit::Value::Dictionary { { "bundleIdentifier", c.bundleIdentifier }, { "appName", "App" } }));
        } else {
            EXPECT_EQ(names,
                (std::vector<std::string> { RunningCallDetector::kCallStartDetectedEvent, RunningCallDetector::kCallEndDetectedEvent }));
        }
    }
}

class RunningCallDetectorOnDesktopTest : public RunningCallDetectorTest {
protected:
    RunningCallDetectorOnDesktopTest() { setCallNotificationMode(preferences(), Mode::nothing); }

    void tick(std::shared_ptr<MVActivity> const& activity = nullptr)
    {
        m_detector->updateCallStatusForActivity(activity.get());
        m_clock.advance(1);
    }
};

TEST_F(RunningCallDetectorOnDesktopTest, MeetingAssertionEventIsSentOncePerApplicationForTheLifeOfTheDetector)
{
    auto zoom = app(100, "us.zoom.xos", "zoom.us");
    auto player = app(200, "com.example.player", "Player");
    player->addAssertion(assertion("both", { "audio-in", "audio-out" }));
    for (int call = 0; call < 2; ++call) {
        holdSeparateAudioAssertions(*zoom);
        tick();
        tick();
        zoom->removeAssertion("in");
        zoom->removeAssertion("out");
        for (int i = 0; i < 4; ++i)
            tick();
    }
    EXPECT_EQ(eventsNamed(RunningCallDetector::kCallStartDetectedEvent).size(), 3u);
    auto detected = eventsNamed(RunningCallDetector::kMeetingPMAssertionDetectedEvent);
    ASSERT_EQ(detected.size(), 1u);
    EXPECT_EQ(detected[0].attributes, (kit::Value::Dictionary { { "bundleIdentifier", "us.zoom.xos" }, { "applicationName", "zoom.us" } }));
    EXPECT_EQ(m_detector->analyticsEventsSentForMeetingPMAssertionsWithBundleIdentifiers(), (std::set<std::string> { "us.zoom.xos" }));
}

TEST_F(RunningCallDetectorOnDesktopTest, SwitchedOffTheTableIsFrozenAndNoCallIsReported)
{
    auto zoom = app(100, "us.zoom.xos", "zoom.us");
    holdSeparateAudioAssertions(*zoom);
    tick();
    EXPECT_TRUE(m_detector->hasRunningCall());

    preferences().setBool(false, Settings::kPMAssertionBasedCallDetectionEnabledKey);
    zoom->removeAssertion("in");
    for (int i = 0; i < 10; ++i)
        tick();
    EXPECT_EQ(m_detector->runningCallsByBundleIdentifier().size(), 1u);
    EXPECT_FALSE(m_detector->hasRunningCall());
    EXPECT_EQ(m_detector->descriptionOfRunningCalls(), std::nullopt);
    EXPECT_TRUE(eventsNamed(RunningCallDetector::kCallEndDetectedEvent).empty());

    preferences().setBool(true, Settings::kPMAssertionBasedCallDetectionEnabledKey);
    tick();
    EXPECT_TRUE(m_detector->runningCallsByBundleIdentifier().empty());
    EXPECT_EQ(eventsNamed(RunningCallDetector::kCallEndDetectedEvent).size(), 1u);
}

TEST_F(RunningCallDetectorOnDesktopTest, BrowserCandidatesFollowTheirSwitch)
{
    // Joint assertions: the browser as a meeting application alone does not count.
    auto chrome = app(100, "com.google.Chrome", "Google Chrome");
    chrome->addAssertion(assertion("both", { "audio-in", "audio-out" }));
    auto activity = activityOf(*chrome, "Weekly - Meet", "https://meet.google.com/abc");
    preferences().setBool(false, RunningCallDetectorSettings::kBrowserBasedCallDetectionEnabledKey);
    tick(activity);
    EXPECT_FALSE(m_detector->hasRunningCall());

    preferences().setBool(true, RunningCallDetectorSettings::kBrowserBasedCallDetectionEnabledKey);
    tick(activity);
    ASSERT_EQ(m_detector->runningCallsByBundleIdentifier().size(), 1u);
    EXPECT_EQ(m_detector->descriptionOfRunningCalls(), "Google Meet call: Weekly (1s)");
}

TEST_F(RunningCallDetectorOnDesktopTest, CandidatesComeInOrderMeetingApplicationsTeamViewerFaceTimeBrowsers)
{
    auto chrome = app(100, "com.google.Chrome", "Google Chrome");
    holdSeparateAudioAssertions(*chrome);
    auto zoom = app(300, "us.zoom.xos", "zoom.us");
    holdSeparateAudioAssertions(*zoom);
    auto viewer = app(400, "com.teamviewer.TeamViewer", "TeamViewer", "/Applications/TeamViewer.app/Contents/MacOS/TeamViewer");
    viewer->addAssertion(assertion("screen", { "screen" }));
    tick();
    std::vector<std::string> started;
    for (auto const& event : eventsNamed(RunningCallDetector::kCallStartDetectedEvent))
        started.push_back(event.attributes->at("bundleIdentifier").asText().value_or(""));
    // The browser is a meeting application without service first, and a browser candidate later.
    EXPECT_EQ(started, (std::vector<std::string> { "com.google.Chrome", "us.zoom.xos", "TeamViewer" }));
    EXPECT_EQ(m_detector->runningCallsByBundleIdentifier().at("TeamViewer").metadata,
        (CallMetadata { "TeamViewer", "TeamViewer", std::nullopt, true }));
}

}

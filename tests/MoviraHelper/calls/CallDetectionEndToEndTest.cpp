#include <gtest/gtest.h>

#include "MoviraHelper/calls/CallEndedNotification.h"
#include "MoviraHelper/calls/RunningCallDetector.h"
#include "frameworks/MoviraUI/InfoLogger.h"
#include "frameworks/MoviraUI/InfoLoggerExtractor.h"
#include "tests/MoviraHelper/calls/CallsDatabaseTest.h"

namespace {

// Hands the loop the frontmost application's activity, as the tracker's capture does.
class FrontmostApplicationExtractor final : public InfoLoggerExtractor {
public:
    std::set<std::string> noAccessibilityApplicationBundleIdentifiers() override { return {}; }
    std::shared_ptr<MVActivity> getCurrentActivity() override
    {
        auto application = kit::Workspace::shared().frontmostApplication();
        return application ? MVActivity::create(application) : nullptr;
    }
    void callInfoExtractorFor(MVActivity&) override { }
    void relaunchWithDelay(double) override { }
    std::shared_ptr<InfoLoggerAccessibilityStatsProvider> accessibilityStatsProvider() override { return nullptr; }
};

class CallDetectionEndToEndTest : public calls_testing::CallsDatabaseTest {
protected:
    CallDetectionEndToEndTest()
    {
        m_loop->setInfoExtractor(m_extractor);
        m_loop->setCallDetector(m_detector);
    }
    ~CallDetectionEndToEndTest() override { m_loop->setShouldTrack(false); }

    std::shared_ptr<RunningCallDetector> m_detector = RunningCallDetector::create();
    std::shared_ptr<FrontmostApplicationExtractor> m_extractor = std::make_shared<FrontmostApplicationExtractor>();
    std::shared_ptr<InfoLogger> m_loop = InfoLogger::create();
};

TEST_F(CallDetectionEndToEndTest, AMeetingOfSixtyFiveSecondsIsOfferedAndRecordedWithItsProvenance)
{
    // A Zoom meeting: microphone and speakers taken apart for 65 s, while the user only listens.
    auto zoom = app(100, "us.zoom.xos", "zoom.us", "/Applications/zoom.us.app/Contents/MacOS/zoom.us");
    ASSERT_TRUE(m_desktop->activate(100).ok());
    m_desktop->setUserIdle(true, 400);
    using Desktop = kit::SimulatedDesktop;
    m_desktop->addTimelineStep({ 0, Desktop::TakeAssertion { 100, assertion("mic", { "audio-in" }), std::nullopt } });
    m_desktop->addTimelineStep({ 0, Desktop::TakeAssertion { 100, assertion("speaker", { "audio-out" }), std::nullopt } });
    m_desktop->addTimelineStep({ 65, Desktop::ReleaseAssertion { 100, "mic" } });
    m_desktop->addTimelineStep({ 65, Desktop::ReleaseAssertion { 100, "speaker" } });
    m_desktop->startTimeline();
    m_loop->setShouldTrack(true);

    m_clock.advance(30);
    EXPECT_TRUE(m_detector->hasRunningCall());
    EXPECT_EQ(m_detector->descriptionOfRunningCalls(), "Zoom call (29s)");
    // A user in a call is present, however long keyboard and pointer rest.
    EXPECT_EQ(m_loop->awaySince(), std::nullopt);

    m_clock.advance(35);
    EXPECT_TRUE(m_detector->hasRunningCall());
    EXPECT_TRUE(m_desktop->shownNotifications().empty());

    // Past the threshold after the release.
    m_clock.advance(4);
    EXPECT_FALSE(m_detector->hasRunningCall());
    EXPECT_TRUE(m_detector->runningCallsByBundleIdentifier().empty());
    EXPECT_TRUE(m_desktop->timelineErrors().empty());
    auto shown = m_desktop->shownNotifications();
    ASSERT_EQ(shown.size(), 1u);
    auto const& content = shown[0].request.content;
    EXPECT_EQ(content.categoryIdentifier, CallEndedNotification::kCategoryIdentifier);
    EXPECT_EQ(content.title.rfind("Zoom call has ended (1m ", 0), 0u) << content.title;

    ASSERT_TRUE(m_desktop->respondToNotification(shown[0].request.identifier, CallEndedNotification::kCreateTaskForCallAction).ok());
    m_clock.runUntilIdle();
    auto editors = openEditors();
    ASSERT_EQ(editors.size(), 1u);
    auto editor = editors[0];
    EXPECT_EQ(editor->titleText(), "Zoom call");
    ASSERT_TRUE(editor->endDate());
    EXPECT_GE(editor->endDate()->timeIntervalSince(editor->startDate()), 60);
    EXPECT_LE(editor->endDate()->timeIntervalSince(editor->startDate()), 65);

    ASSERT_TRUE(editor->save());
    m_clock.runUntilIdle();
    auto entries = timeEntries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].title, "Zoom call");
    EXPECT_EQ(entries[0].start, editor->startDate());
    EXPECT_EQ(entries[0].provenance,
        (TaskActivity::Provenance { TaskActivity::SuggestionSource::detectedCall, "zoom.us", "Zoom", std::nullopt, std::nullopt }));

    std::vector<std::string> callEvents;
    for (auto const& name : eventNames()) {
        if (name.rfind("RunningCallDetector.", 0) == 0)
            callEvents.push_back(name);
    }
    EXPECT_EQ(callEvents, (std::vector<std::string> { "RunningCallDetector.meetingPMAssertionDetected", "RunningCallDetector.callStartDetected",
                              "RunningCallDetector.callEndDetected", "RunningCallDetector.presentCallEndedNotification",
                              "RunningCallDetector.notificationResponse", "RunningCallDetector.createTask.started",
                              "RunningCallDetector.createTask.saved" }));
}

}

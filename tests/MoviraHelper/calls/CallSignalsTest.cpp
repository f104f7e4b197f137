#include "MoviraHelper/calls/CallSignals.h"

#include <gtest/gtest.h>

#include "kit/foundation/ProcessInfo.h"
#include "tests/MoviraHelper/calls/CallsTestSupport.h"

namespace {

using App = PowerManagementAssertions::PIDAndRunningApplication;

std::string describe(CallSignals::Candidates const& candidates)
{
    auto text = [](std::optional<std::string> const& value) { return value.value_or("-"); };
    std::string result;
    for (auto const& c : candidates) {
        result += c.bundleIdentifier + " service=" + text(c.metadata.serviceName) + " app=" + text(c.metadata.appName)
            + " title=" + text(c.metadata.meetingTitle)
            + (c.metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately ? " separate" : " joint") + "\n";
    }
    return result;
}

App meetingApp(std::optional<std::string> bundleIdentifier, std::optional<std::string> name, bool separately = true)
{
    App app;
    app.pid = 1;
    app.bundleIdentifier = std::move(bundleIdentifier);
    app.applicationName = std::move(name);
    app.audioInAndOutAssertionsHaveBeenRecordedSeparately = separately;
    return app;
}

PowerManagementAssertions::Assertion assertionOf(std::string processName)
{
    PowerManagementAssertions::Assertion assertion;
    assertion.processName = std::move(processName);
    return assertion;
}

class CallSignalsTest : public calls_testing::CallsTest {
protected:
    CallSignalsTest() { kit::ProcessInfo::setOperatingSystemVersionForTesting(kit::OperatingSystemVersion { 14, 0, 0 }); }
    ~CallSignalsTest() override { kit::ProcessInfo::setOperatingSystemVersionForTesting(std::nullopt); }

    // A Teams window whose web content holds a toolbar with this child.
    static void addTeamsCallWindow(kit::SimulatedApplication& teams, std::string const& title, kit::Value::Dictionary timer,
        std::string bodyIdentifier = "child-window-body")
    {
        auto window = addWindow(teams, title);
        auto webArea = window->addChild("AXWebArea");
        auto body = webArea->addChild(kit::kAXGroupRole, { { "AXDOMIdentifier", bodyIdentifier } });
        auto wrapper = body->addChild(kit::kAXGroupRole);
        auto toolbar = wrapper->addChild(kit::kAXToolbarRole);
        toolbar->addChild(kit::kAXButtonRole, { { kit::kAXTitleAttribute, "Leave" } });
        toolbar->addChild(kit::kAXStaticTextRole, std::move(timer));
    }

    // A Notification Center window with a banner of these static texts and, optionally, a button.
    static void addBanner(kit::SimulatedApplication& center, std::vector<std::string> const& texts,
        std::optional<std::string> buttonDescription)
    {
        auto window = center.accessibility()->addChild(kit::kAXWindowRole);
        auto banner = window->addChild(kit::kAXScrollAreaRole)->addChild("AXOpaqueProviderGroup")->addChild(kit::kAXGroupRole);
        for (auto const& text : texts)
            banner->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, text } });
        if (buttonDescription)
            banner->addChild(kit::kAXButtonRole, { { kit::kAXDescriptionAttribute, *buttonDescription } });
    }
};

TEST_F(CallSignalsTest, SlackCallTitleIsTheChannelBeforeARunningTimer)
{
    struct Case {
        char const* title;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "Call | design | 12:05", "design" },
        { "A | B | C | 1:02:03", "C" },
        { "Huddle | team chat | 00:42", "team chat" },
        { "Huddle | team chat | 0:42", std::nullopt },
        { "design | 12:05", std::nullopt },
        { "Call | design | 12:5", std::nullopt },
        { "Call | design | 12:05 ", std::nullopt },
        { "", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(CallSignals::slackCallTitle(c.title), c.expected);
    }
}

TEST_F(CallSignalsTest, ServiceNameOfTheLongestMatchingFragment)
{
    struct Case {
        char const* bundleIdentifier;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "us.zoom.xos", "Zoom" },
        { "com.microsoft.teams.helper", "Teams" },
        { "com.microsoft.teams2", "Teams" },
        { "org.jabber.client", "Jabber" },
        { "net.whatsapp.WhatsApp", "WhatsApp" },
        { "US.ZOOM.XOS", std::nullopt },
        { "com.example.editor", std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.bundleIdentifier);
        EXPECT_EQ(CallSignals::extraAppServiceName(c.bundleIdentifier), c.expected);
    }
}

TEST_F(CallSignalsTest, StoredFragmentThatExtendsABuiltInOneWinsWhateverTheOrderGiven)
{
    preferences().setObject(kit::Value::Array { "us.zoom.xos.beta:Zoom Beta" }, RunningCallDetectorSettings::kExtraAppsForCallTrackingKey);
    EXPECT_EQ(CallSignals::extraAppServiceName("us.zoom.xos.beta"), "Zoom Beta");
    EXPECT_EQ(CallSignals::extraAppServiceName("us.zoom.xos"), "Zoom");
}

TEST_F(CallSignalsTest, MeetingApplicationsKnownOrNamedAreCandidates)
{
    CallSignals::Applications const apps {
        meetingApp("us.zoom.xos", "zoom.us", true),
        meetingApp("com.example.recorder", "Recorder", false),
        meetingApp("com.example.nameless", std::nullopt),
        meetingApp(std::nullopt, "No Identifier"),
        meetingApp("com.spotify.client", "Spotify"),
    };
    EXPECT_EQ(describe(CallSignals::callCandidatesForMeetingApps(apps, CallSignals::UnknownApplications::Count, nullptr)),
        "us.zoom.xos service=Zoom app=zoom.us title=- separate\n"
        "com.example.recorder service=- app=Recorder title=- joint\n");
    EXPECT_EQ(describe(CallSignals::callCandidatesForMeetingApps(apps, CallSignals::UnknownApplications::Ignore, nullptr)),
        "us.zoom.xos service=Zoom app=zoom.us title=- separate\n");
}

TEST_F(CallSignalsTest, UnknownApplicationsFollowTheirSetting)
{
    CallSignals::Applications const apps { meetingApp("com.example.recorder", "Recorder") };
    EXPECT_EQ(CallSignals::callCandidatesFromAssertions({}, apps, nullptr).size(), 1u);
    preferences().setBool(false, RunningCallDetectorSettings::kCallDetectionEnabledForUnknownAppsKey);
    EXPECT_TRUE(CallSignals::callCandidatesFromAssertions({}, apps, nullptr).empty());
}

TEST_F(CallSignalsTest, ExcludedApplicationGivesNoCandidateEvenWithAKnownFragment)
{
    preferences().setObject(kit::Value::Array { "us.zoom.xos" }, RunningCallDetectorSettings::kAppsWithCallTrackingDisabledKey);
    CallSignals::Applications const apps { meetingApp("us.zoom.xos", "zoom.us"), meetingApp("us.zoom.xos.helper", "zoom.us") };
    EXPECT_EQ(describe(CallSignals::callCandidatesForMeetingApps(apps, CallSignals::UnknownApplications::Count, nullptr)),
        "us.zoom.xos.helper service=Zoom app=zoom.us title=- separate\n");
}

TEST_F(CallSignalsTest, TeamViewerAndFaceTimeFollowTheMeetingApplicationsWhateverTheirProcessesHold)
{
    auto faceTime = app(60, "com.apple.FaceTime", "FaceTime");
    addWindow(*faceTime, "FaceTime");
    addWindow(*faceTime, "Anna Berg – FaceTime");
    // FaceTime is excluded nowhere, and TeamViewer is found by process name alone.
    preferences().setObject(kit::Value::Array { "com.apple.FaceTime" }, RunningCallDetectorSettings::kAppsWithCallTrackingDisabledKey);
    auto candidates = CallSignals::callCandidatesFromAssertions(
        { assertionOf("TeamViewer_Desktop"), assertionOf("FaceTime"), assertionOf("teamviewer") }, { meetingApp("us.zoom.xos", "zoom.us") },
        nullptr);
    EXPECT_EQ(describe(candidates),
        "us.zoom.xos service=Zoom app=zoom.us title=- separate\n"
        "TeamViewer service=TeamViewer app=TeamViewer title=- separate\n"
        "com.apple.FaceTime service=FaceTime app=FaceTime title=Anna Berg – FaceTime separate\n");
    EXPECT_TRUE(CallSignals::callCandidatesFromAssertions({ assertionOf("teamviewer"), assertionOf("Facetime") }, {}, nullptr).empty());
}

TEST_F(CallSignalsTest, FaceTimeTitleIsTheFirstWindowTitleWithTwoBlanks)
{
    struct Case {
        std::vector<std::string> titles;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { { "FaceTime" }, std::nullopt },
        { { "Anna – FaceTime" }, "Anna – FaceTime" },
        { { "FaceTime", "Anna Berg – FaceTime", "Bo Ek – FaceTime" }, "Anna Berg – FaceTime" },
        { { "Anna–FaceTime" }, std::nullopt },
    };
    std::int32_t pid = 70;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.titles.front());
        auto faceTime = app(pid++, "com.apple.FaceTime", "FaceTime");
        for (auto const& title : c.titles)
            addWindow(*faceTime, title);
        EXPECT_EQ(CallSignals::faceTimeCallTitleFromWindows(), c.expected);
        ASSERT_TRUE(m_desktop->quit(faceTime->processIdentifier()).ok());
    }
}

TEST_F(CallSignalsTest, NotificationCenterBannerNamesTheCaller)
{
    struct Case {
        char const* name;
        std::vector<std::string> texts;
        std::optional<std::string> button;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "call banner", { "\xE2\x80\xAA" "Anna Berg" "\xE2\x80\xAC", "0:42" }, "FaceTime Video", "Anna Berg" },
        { "timer with text", { "Anna", "12:05 Video" }, "facetime", "Anna" },
        { "marks only are dropped", { "\xE2\x80\xAA\xE2\x80\xAC", "Bo", "1:02:03" }, "FaceTime", "Bo" },
        { "no button", { "Anna Berg", "0:42" }, std::nullopt, std::nullopt },
        { "other button", { "Anna Berg", "0:42" }, "Reply", std::nullopt },
        { "no timer", { "Anna Berg", "Incoming call" }, "FaceTime Audio", std::nullopt },
        { "no texts", {}, "FaceTime", std::nullopt },
    };
    std::int32_t pid = 80;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto center = app(pid++, "com.apple.notificationcenterui", "Notification Center");
        addBanner(*center, c.texts, c.button);
        EXPECT_EQ(CallSignals::faceTimeCallerFromNotificationCenter(), c.expected);
        ASSERT_TRUE(m_desktop->quit(center->processIdentifier()).ok());
    }
}

TEST_F(CallSignalsTest, BeforeVersion11TheFaceTimeWindowHoldsTheTexts)
{
    kit::ProcessInfo::setOperatingSystemVersionForTesting(kit::OperatingSystemVersion { 10, 15, 7 });
    auto center = app(90, "com.apple.notificationcenterui", "Notification Center");
    auto other = center->accessibility()->addChild(kit::kAXWindowRole, { { kit::kAXIdentifierAttribute, "Other" } });
    other->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Not me" } });
    other->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "0:01" } });
    auto window = center->accessibility()->addChild(kit::kAXWindowRole, { { kit::kAXIdentifierAttribute, "FaceTimeWindow" } });
    window->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "Anna Berg" } });
    window->addChild(kit::kAXStaticTextRole, { { kit::kAXValueAttribute, "3:15" } });
    EXPECT_EQ(CallSignals::faceTimeCallerFromNotificationCenter(), "Anna Berg");
}

TEST_F(CallSignalsTest, TeamsTitleOnlyWhileAWindowShowsACallTimer)
{
    struct Case {
        char const* name;
        kit::Value::Dictionary timer;
        std::string bodyIdentifier;
        std::optional<std::string> title;
        std::optional<std::string> expected;
    };
    Case const cases[] = {
        { "DOM identifier", { { "AXDOMIdentifier", "call-duration-custom" } }, "child-window-body", "Standup | Microsoft Teams", "Standup" },
        { "timer subrole", { { kit::kAXSubroleAttribute, "AXApplicationTimer" } }, "child-window-body", "Standup | Microsoft Teams", "Standup" },
        { "no timer", { { kit::kAXValueAttribute, "12:05" } }, "child-window-body", "Standup | Microsoft Teams", std::nullopt },
        { "other body", { { "AXDOMIdentifier", "call-duration-custom" } }, "chat-body", "Standup | Microsoft Teams", std::nullopt },
        { "nothing but the suffix", { { "AXDOMIdentifier", "call-duration-custom" } }, "child-window-body", " | Microsoft Teams", std::nullopt },
        { "no title", { { "AXDOMIdentifier", "call-duration-custom" } }, "child-window-body", std::nullopt, std::nullopt },
    };
    std::int32_t pid = 100;
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto teams = app(pid++, "com.microsoft.teams", "Microsoft Teams");
        addWindow(*teams, "Chat");
        addTeamsCallWindow(*teams, c.title.value_or(""), c.timer, c.bodyIdentifier);
        auto activity = activityOf(*teams, c.title);
        EXPECT_EQ(CallSignals::teamsMeetingTitle(activity.get()), c.expected);
        EXPECT_EQ(CallSignals::meetingTitleForApplication("com.microsoft.teams.helper", activity.get()), c.expected);
        ASSERT_TRUE(m_desktop->quit(teams->processIdentifier()).ok());
    }
}

TEST_F(CallSignalsTest, TeamsTitleNeedsTheTeamsActivity)
{
    auto teams = app(120, "com.microsoft.teams", "Microsoft Teams");
    addTeamsCallWindow(*teams, "Standup | Microsoft Teams", { { "AXDOMIdentifier", "call-duration-custom" } });
    auto other = app(121, "com.microsoft.teams2", "Microsoft Teams (work or school)");
    EXPECT_EQ(CallSignals::teamsMeetingTitle(nullptr), std::nullopt);
    EXPECT_EQ(CallSignals::teamsMeetingTitle(activityOf(*other, "Standup | Microsoft Teams").get()), std::nullopt);
    auto unread = MVActivity::create(teams->runningApplication());
    unread->details()->setWindowTitle("Standup | Microsoft Teams");
    EXPECT_EQ(CallSignals::teamsMeetingTitle(unread.get()), std::nullopt);
}

TEST_F(CallSignalsTest, SlackAndSkypeMeetingTitles)
{
    auto slack = app(130, "com.tinyspeck.slackmacgap", "Slack");
    addWindow(*slack, "Slack | general");
    addWindow(*slack, "Huddle | design | 00:42");
    EXPECT_EQ(CallSignals::meetingTitleForApplication("com.tinyspeck.slackmacgap.helper", nullptr), "design");

    auto skype = app(131, "com.skype.skype", "Skype");
    auto activity = activityOf(*skype);
    EXPECT_EQ(CallSignals::meetingTitleForApplication("com.skype.skype", activity.get()), std::nullopt);
    activity->details()->setPathComponents({ "Work", "Anna Berg" });
    EXPECT_EQ(CallSignals::meetingTitleForApplication("com.skype.skype.helper", activity.get()), "Work › Anna Berg");
    EXPECT_EQ(CallSignals::meetingTitleForApplication("com.skype.skype", activityOf(*slack).get()), std::nullopt);
    EXPECT_EQ(CallSignals::meetingTitleForApplication("us.zoom.xos", activity.get()), std::nullopt);
}

TEST_F(CallSignalsTest, BrowserMeetingsTakeServiceAndTitleFromTheBrowsersOwnActivity)
{
    auto chrome = app(140, "com.google.Chrome", "Google Chrome");
    auto mail = app(141, "com.example.mail", "Mail");
    auto safari = app(142, "com.apple.Safari", "Safari");
    auto const chromeApp = meetingApp("com.google.Chrome", "Google Chrome");
    auto const helperApp = meetingApp("com.google.Chrome.helper", "Google Chrome");
    struct Case {
        char const* name;
        App application;
        std::shared_ptr<MVActivity> activity;
        std::string expected;
    };
    std::vector<Case> const cases {
        { "Google Meet", chromeApp,
            activityOf(*chrome, "Weekly sync - Team – Meet 🔊 - Google Chrome", "https://meet.google.com/abc-defg-hij"),
            "com.google.Chrome service=Google Meet app=Google Chrome title=Weekly sync separate\n" },
        { "Google Meet from a helper process", helperApp,
            activityOf(*chrome, "Meet – Planning", "https://meet.google.com/abc-defg-hij"),
            "com.google.Chrome.helper service=Google Meet app=Google Chrome title=Planning separate\n" },
        { "Meet page without title", chromeApp, activityOf(*chrome, std::nullopt, "https://meet.google.com/abc"),
            "com.google.Chrome service=Google Meet app=Google Chrome title=- separate\n" },
        { "Meet page titled just Meet", chromeApp, activityOf(*chrome, "Meet", "https://meet.google.com/abc"),
            "com.google.Chrome service=Google Meet app=Google Chrome title=- separate\n" },
        { "Whereby address", chromeApp, activityOf(*chrome, "/myroom Whereby", "https://whereby.com/myroom"),
            "com.google.Chrome service=Whereby app=Google Chrome title=myroom separate\n" },
        { "Whereby title only", meetingApp("com.google.Chrome", std::nullopt), activityOf(*chrome, "/myroom Whereby"),
            "com.google.Chrome service=Whereby app=- title=myroom separate\n" },
        { "other page", chromeApp, activityOf(*chrome, "News - Google Chrome", "https://example.com/news"),
            "com.google.Chrome service=- app=Google Chrome title=- separate\n" },
        { "another application in front", chromeApp, activityOf(*mail, "/myroom Whereby", "https://meet.google.com/abc"),
            "com.google.Chrome service=- app=Google Chrome title=- separate\n" },
        { "another channel of the browser holds the call", meetingApp("com.google.Chrome.beta", "Google Chrome Beta"),
            activityOf(*chrome, "Meet – Planning", "https://meet.google.com/abc-defg-hij"),
            "com.google.Chrome.beta service=- app=Google Chrome Beta title=- separate\n" },
        { "a browser whose identifier begins with the front one's",
            meetingApp("com.apple.SafariTechnologyPreview", "Safari Technology Preview"),
            activityOf(*safari, "Meet – Planning", "https://meet.google.com/abc-defg-hij"),
            "com.apple.SafariTechnologyPreview service=- app=Safari Technology Preview title=- separate\n" },
        { "no activity", chromeApp, nullptr, "com.google.Chrome service=- app=Google Chrome title=- separate\n" },
        { "not a browser", meetingApp("us.zoom.xos", "zoom.us"), activityOf(*chrome, "Meet", "https://meet.google.com/abc"), "" },
        { "no identifier", meetingApp(std::nullopt, "Chrome"), activityOf(*chrome, "Meet", "https://meet.google.com/abc"), "" },
        { "empty identifier", meetingApp("", "Chrome"), activityOf(*chrome, "Meet", "https://meet.google.com/abc"), "" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(describe(CallSignals::browserMeetingCandidates({ c.application }, c.activity.get())), c.expected);
    }
}

}

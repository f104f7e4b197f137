#include "MoviraHelper/calls/CallEndedNotification.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "MoviraHelper/calls/RunningCallDetector.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/SupportRequests.h"
#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/calls/CallsDatabaseTest.h"

namespace {

using Response = UserNotificationActionResponse;

class CallEndedNotificationTest : public calls_testing::CallsDatabaseTest {
protected:
    CallEndedNotificationTest() { m_detector = RunningCallDetector::create(); }

    CallProperties call(CallMetadata metadata, double duration = 65) const
    {
        return { m_clock.now(), m_clock.now().addingTimeInterval(duration), std::move(metadata) };
    }

    static kit::Value::Dictionary userInfo(CallProperties const& call, std::string const& bundleIdentifier)
    {
        return CallEndedNotification::notificationForCall(call, bundleIdentifier)->userInfo;
    }

    static std::vector<std::string> requestTexts()
    {
        std::vector<std::string> texts;
        std::error_code error;
        for (auto const& entry : std::filesystem::directory_iterator(SupportRequests::requestsFolder(), error)) {
            std::ifstream file(entry.path() / SupportRequests::kRequestFileName);
            std::stringstream text;
            text << file.rdbuf();
            texts.push_back(text.str());
        }
        return texts;
    }

    std::shared_ptr<RunningCallDetector> m_detector;
};

TEST_F(CallEndedNotificationTest, TitleNamesTheServiceTheDurationAndTheMeeting)
{
    struct Case {
        char const* name;
        CallMetadata metadata;
        bool requireSeparateAssertions;
        std::optional<std::string> title;
    };
    Case const cases[] = {
        { "service", { "Zoom", std::nullopt, std::nullopt, false }, true, "Zoom call has ended (1m 5s)" },
        { "meeting title", { "Teams", "Microsoft Teams", "Weekly", false }, true, "Teams call has ended (1m 5s): Weekly" },
        { "service and app", { "Zoom", "zoom.us", std::nullopt, true }, true, "Zoom call has ended (1m 5s)" },
        { "app that does not count", { std::nullopt, "Recorder", std::nullopt, false }, true, std::nullopt },
        { "app, rule off", { std::nullopt, "Recorder", std::nullopt, false }, false, "Recorder call has ended (1m 5s)" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        preferences().setBool(c.requireSeparateAssertions, RunningCallDetectorSettings::kCallDetectionRequiresSeparateAudioAssertionsKey);
        kit::resetOnceValuesForTesting();
        auto notification = CallEndedNotification::notificationForCall(call(c.metadata), "com.example.app");
        ASSERT_EQ(notification.has_value(), c.title.has_value());
        if (!notification)
            continue;
        EXPECT_EQ(notification->title, *c.title);
        EXPECT_EQ(notification->body, "Click here to record time for this call.");
        EXPECT_EQ(notification->categoryIdentifier, "info.quenfold.Movira2.callEnded");
    }
}

TEST_F(CallEndedNotificationTest, UserInfoCarriesTheCallAsJSONAndTheBundleIdentifier)
{
    auto ended = call({ "Zoom", "zoom.us", "Weekly", true });
    auto info = userInfo(ended, "us.zoom.xos");
    EXPECT_EQ(info.size(), 2u);
    EXPECT_EQ(info["bundleIdentifier"], kit::Value("us.zoom.xos"));
    auto data = info["callProperties"].asData();
    ASSERT_TRUE(data);
    EXPECT_EQ(CallProperties::decodeJSON(*data).toOptional(), ended);
}

TEST_F(CallEndedNotificationTest, SoundFollowsThePreference)
{
    auto ended = call({ "Zoom", std::nullopt, std::nullopt, false });
    EXPECT_EQ(CallEndedNotification::notificationForCall(ended, "us.zoom.xos")->sound, UserNotification {}.sound);
    preferences().setBool(true, RunningCallDetectorSettings::kPlaySoundWhenMeetingDetectedKey);
    EXPECT_EQ(CallEndedNotification::notificationForCall(ended, "us.zoom.xos")->sound, UserNotification::Sound::defaultSound);
}

TEST_F(CallEndedNotificationTest, PresentingPostsBesideEarlierNotificationsAndReportsIt)
{
    m_desktop->setNotificationsAllowed(true);
    bool permitted = false;
    UserNotificationCenter::sharedInstance().withNotificationPermission([&](bool answer) { permitted = answer; });
    m_clock.runUntilIdle();
    ASSERT_TRUE(permitted);

    CallEndedNotification::presentCallEndedNotification(call({ "Zoom", std::nullopt, std::nullopt, false }), "us.zoom.xos");
    CallEndedNotification::presentCallEndedNotification(call({ "Teams", std::nullopt, std::nullopt, false }, 30), "com.microsoft.teams");
    CallEndedNotification::presentCallEndedNotification(call({ std::nullopt, "Recorder", std::nullopt, false }), "com.example.recorder");
    auto shown = m_desktop->shownNotifications();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].request.content.title, "Zoom call has ended (1m 5s)");
    EXPECT_EQ(shown[1].request.content.title, "Teams call has ended (30s)");

    auto presented = eventsNamed(CallEndedNotification::kPresentEvent);
    ASSERT_EQ(presented.size(), 2u);
    EXPECT_EQ(presented[0].attributes,
        (kit::Value::Dictionary { { "bundleIdentifier", "us.zoom.xos" }, { "effectiveServiceName", "Zoom" }, { "duration", "100" } }));

    auto categories = kit::UserNotificationCenter::current().notificationCategories();
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0], (kit::UserNotificationCategory { "info.quenfold.Movira2.callEnded",
                                 { { "createTaskForCall", "Create Time Entry" }, { "reportFalsePositive", "Report False Positive" },
                                     { "doNotAskAgain", "Don\xE2\x80\x99t Ask Again" } } }));
}

TEST_F(CallEndedNotificationTest, ClickingOrCreateTimeEntryOpensTheEditor)
{
    for (auto const& response : { Response::defaultAction(), Response::action("createTaskForCall") }) {
        SCOPED_TRACE(response.description());
        m_detector->didReceiveResponse(CallEndedNotification::kCategoryIdentifier, response,
            userInfo(call({ "Zoom", std::nullopt, "Weekly", false }), "us.zoom.xos"));
        auto editors = openEditors();
        ASSERT_EQ(editors.size(), 1u);
        EXPECT_EQ(editors[0]->titleText(), "Zoom call: Weekly");
        editors[0]->cancel();
        m_clock.runUntilIdle();
    }
    auto responses = eventsNamed(CallEndedNotification::kResponseEvent);
    ASSERT_EQ(responses.size(), 2u);
    EXPECT_EQ(responses[0].attributes, (kit::Value::Dictionary { { "action", "defaultAction" } }));
    EXPECT_EQ(responses[1].attributes, (kit::Value::Dictionary { { "action", "createTaskForCall" } }));
}

TEST_F(CallEndedNotificationTest, ResponsesThatDoNothingButReport)
{
    auto info = userInfo(call({ "Zoom", std::nullopt, std::nullopt, false }), "us.zoom.xos");
    auto withoutBundle = info;
    withoutBundle.erase("bundleIdentifier");
    auto broken = info;
    broken["callProperties"] = kit::Value("{}");
    struct Case {
        char const* name;
        Response response;
        kit::Value::Dictionary userInfo;
    };
    std::vector<Case> const cases {
        { "dismissed", Response::dismissed(), info },
        { "no bundle identifier", Response::action("createTaskForCall"), withoutBundle },
        { "record is no data", Response::defaultAction(), broken },
        { "unknown action", Response::action("snooze"), info },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto before = eventNames().size();
        m_detector->didReceiveResponse(CallEndedNotification::kCategoryIdentifier, c.response, c.userInfo);
        m_clock.runUntilIdle();
        EXPECT_TRUE(openEditors().empty());
        auto names = eventNames();
        EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()),
            (std::vector<std::string> { CallEndedNotification::kResponseEvent }));
    }
    EXPECT_EQ(callNotificationMode(preferences()), HelperPreferencesCallNotificationMode::notification);
    EXPECT_TRUE(requestTexts().empty());
}

TEST_F(CallEndedNotificationTest, AnotherCategorysResponseIsIgnored)
{
    m_detector->didReceiveResponse("info.quenfold.Movira2.timerStopped", Response::action("createTaskForCall"),
        userInfo(call({ "Zoom", std::nullopt, std::nullopt, false }), "us.zoom.xos"));
    EXPECT_TRUE(eventNames().empty());
    EXPECT_TRUE(openEditors().empty());
}

TEST_F(CallEndedNotificationTest, DontAskAgainStopsOffering)
{
    m_detector->didReceiveResponse(CallEndedNotification::kCategoryIdentifier, Response::action("doNotAskAgain"), {});
    EXPECT_EQ(callNotificationMode(preferences()), HelperPreferencesCallNotificationMode::nothing);
    EXPECT_EQ(eventNames(), (std::vector<std::string> { CallEndedNotification::kResponseEvent }));
}

TEST_F(CallEndedNotificationTest, FalsePositiveReportIsWrittenToTheDataFolder)
{
    auto info = userInfo(CallProperties { m_clock.now(), m_clock.now().addingTimeInterval(90.5), { "Zoom", "zoom.us", "Weekly", true } },
        "us.zoom.xos");
    m_detector->didReceiveResponse(CallEndedNotification::kCategoryIdentifier, Response::action("reportFalsePositive"), info);
    auto texts = requestTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("App Name: zoom.us\nApp ID: us.zoom.xos\nService Name: Zoom\nMeeting Title: Weekly\n"
                            "Call Duration: 90.500000 s\n\nPlease describe what you were doing"),
        std::string::npos)
        << texts[0];
    EXPECT_TRUE(openEditors().empty());
}

TEST_F(CallEndedNotificationTest, FalsePositiveReportWithoutReadableCall)
{
    EXPECT_EQ(CallEndedNotification::falsePositiveReportBody(std::nullopt, "us.zoom.xos"),
        "App Name: (nil)\nApp ID: us.zoom.xos\nService Name: (nil)\nMeeting Title: (nil)\nCall Duration: -1.000000 s\n\n"
        "Please describe what you were doing when the call notification appeared, and whether your Mac's speakers "
        "and/or microphone were active:\n\n");

    auto info = userInfo(call({ "Zoom", std::nullopt, std::nullopt, false }), "us.zoom.xos");
    info["callProperties"] = kit::Value(kit::Value::Bytes { '{', '}' });
    info["bundleIdentifier"] = kit::Value(5);
    m_detector->didReceiveResponse(CallEndedNotification::kCategoryIdentifier, Response::action("reportFalsePositive"), info);
    auto texts = requestTexts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_NE(texts[0].find("App Name: (nil)\nApp ID: (nil)\nService Name: (nil)\nMeeting Title: (nil)\nCall Duration: -1.000000 s"),
        std::string::npos)
        << texts[0];
}

TEST_F(CallEndedNotificationTest, AnsweringTheDeliveredNotificationReachesTheDetector)
{
    bool permitted = false;
    UserNotificationCenter::sharedInstance().withNotificationPermission([&](bool answer) { permitted = answer; });
    m_clock.runUntilIdle();
    ASSERT_TRUE(permitted);
    CallEndedNotification::presentCallEndedNotification(call({ "Zoom", std::nullopt, std::nullopt, false }), "us.zoom.xos");
    auto shown = m_desktop->shownNotifications();
    ASSERT_EQ(shown.size(), 1u);
    ASSERT_TRUE(m_desktop->respondToNotification(shown[0].request.identifier, "doNotAskAgain").ok());
    m_clock.runUntilIdle();
    EXPECT_EQ(callNotificationMode(preferences()), HelperPreferencesCallNotificationMode::nothing);
}

}

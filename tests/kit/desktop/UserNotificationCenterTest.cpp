#include "kit/desktop/UserNotificationCenter.h"

#include <thread>

#include <gtest/gtest.h>

#include "kit/foundation/RunLoop.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"

namespace kit {
namespace {

constexpr auto kCategory = "info.quenfold.Movira2.callEnded";

class RecordingDelegate final : public UserNotificationCenterDelegate {
public:
    void didReceiveResponse(UserNotificationCenter&, UserNotificationResponse const& response) override
    {
        responses.push_back(response);
        onMainThread.push_back(isMainThread());
    }

    std::vector<UserNotificationResponse> responses;
    std::vector<bool> onMainThread;
};

class UserNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        center.setDelegate(delegate);
        center.setNotificationCategories({ { kCategory,
            { { "createTaskForCall", "Create Time Entry" }, { "reportFalsePositive", "Report False Positive" },
                { "doNotAskAgain", "Don’t Ask Again" } } } });
    }

    void authorize()
    {
        center.requestAuthorization(UserNotificationAuthorizationOption::Alert | UserNotificationAuthorizationOption::Sound,
            [](bool) { });
        clock.runUntilIdle();
    }

    static UserNotificationRequest callEnded(std::string identifier)
    {
        UserNotificationRequest request;
        request.identifier = std::move(identifier);
        request.content.title = "Zoom call has ended (25 min)";
        request.content.categoryIdentifier = kCategory;
        request.content.userInfo = { { "bundleIdentifier", "us.zoom.xos" } };
        return request;
    }

    testing::ManualClock clock;
    testing::InstalledDesktop desktop;
    UserNotificationCenter& center = UserNotificationCenter::current();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(UserNotificationCenterTest, AuthorizationIsAnsweredLaterWithTheUsersChoice)
{
    for (bool allowed : { true, false }) {
        SCOPED_TRACE(allowed);
        testing::InstalledDesktop fresh;
        fresh->setNotificationsAllowed(allowed);
        EXPECT_EQ(center.authorizationStatus(), UserNotificationAuthorizationStatus::NotDetermined);
        std::optional<bool> answer;
        center.requestAuthorization(UserNotificationAuthorizationOption::Alert, [&](bool granted) { answer = granted; });
        EXPECT_FALSE(answer.has_value());
        clock.runUntilIdle();
        EXPECT_EQ(answer, allowed);
        EXPECT_EQ(center.authorizationStatus(), allowed ? UserNotificationAuthorizationStatus::Authorized
                                                        : UserNotificationAuthorizationStatus::Denied);
    }
}

TEST_F(UserNotificationCenterTest, AButtonChosenOnAnotherThreadReachesTheDelegateOnTheMainThread)
{
    authorize();
    std::optional<Status> delivered;
    center.add(callEnded("call-1"), [&](Status status) { delivered = status; });
    ASSERT_TRUE(delivered && delivered->ok());
    ASSERT_EQ(desktop->shownNotifications().size(), 1u);
    EXPECT_EQ(desktop->shownNotifications()[0].request.content.title, "Zoom call has ended (25 min)");

    Status answered = Error("not answered");
    std::thread user([&] { answered = desktop->respondToNotification("call-1", "createTaskForCall"); });
    user.join();
    ASSERT_TRUE(answered.ok()) << answered.error().message;
    EXPECT_TRUE(delegate->responses.empty());

    clock.runUntilIdle();
    ASSERT_EQ(delegate->responses.size(), 1u);
    EXPECT_TRUE(delegate->onMainThread[0]);
    auto const& response = delegate->responses[0];
    EXPECT_EQ(response.actionIdentifier, "createTaskForCall");
    EXPECT_EQ(response.kind(), UserNotificationResponse::Kind::Action);
    EXPECT_EQ(response.notification.request.content.userInfo.at("bundleIdentifier"), Value("us.zoom.xos"));
    EXPECT_TRUE(center.deliveredNotifications().empty());
    EXPECT_TRUE(desktop->shownNotifications().empty());
}

TEST_F(UserNotificationCenterTest, ClickingAndClosingAreResponsesOfTheirOwnKind)
{
    authorize();
    center.add(callEnded("a"));
    center.add(callEnded("b"));
    ASSERT_TRUE(desktop->respondToNotification("a", kUserNotificationDefaultActionIdentifier).ok());
    ASSERT_TRUE(desktop->respondToNotification("b", kUserNotificationDismissActionIdentifier).ok());
    clock.runUntilIdle();
    ASSERT_EQ(delegate->responses.size(), 2u);
    EXPECT_EQ(delegate->responses[0].kind(), UserNotificationResponse::Kind::DefaultAction);
    EXPECT_EQ(delegate->responses[1].kind(), UserNotificationResponse::Kind::Dismissed);
}

TEST_F(UserNotificationCenterTest, AResponseMustNameAShownNotificationAndAnActionItOffers)
{
    authorize();
    center.add(callEnded("a"));
    EXPECT_FALSE(desktop->respondToNotification("a", "deleteEverything").ok());
    EXPECT_FALSE(desktop->respondToNotification("zzz", "createTaskForCall").ok());
    EXPECT_FALSE(center.receiveResponse("zzz", kUserNotificationDefaultActionIdentifier).ok());
    clock.runUntilIdle();
    EXPECT_TRUE(delegate->responses.empty());
    EXPECT_EQ(center.deliveredNotifications().size(), 1u);
}

TEST_F(UserNotificationCenterTest, WithoutPermissionNothingIsShown)
{
    desktop->setNotificationsAllowed(false);
    authorize();
    std::optional<Status> delivered;
    center.add(callEnded("a"), [&](Status status) { delivered = status; });
    ASSERT_TRUE(delivered && !delivered->ok());
    EXPECT_EQ(delivered->error().code, kUserNotificationsNotAllowedError);
    EXPECT_TRUE(center.deliveredNotifications().empty());
    EXPECT_TRUE(desktop->shownNotifications().empty());
}

TEST_F(UserNotificationCenterTest, ALaterRequestReplacesAndRemovalTakesNotificationsAway)
{
    authorize();
    center.add(callEnded("a"));
    auto second = callEnded("a");
    second.content.title = "Teams call has ended (5 min)";
    center.add(second);
    center.add(callEnded("b"));
    ASSERT_EQ(center.deliveredNotifications().size(), 2u);
    EXPECT_EQ(desktop->shownNotifications()[0].request.content.title, "Teams call has ended (5 min)");

    center.removeDeliveredNotifications({ "a" });
    ASSERT_EQ(desktop->shownNotifications().size(), 1u);
    EXPECT_EQ(desktop->shownNotifications()[0].request.identifier, "b");
    center.removeAllDeliveredNotifications();
    EXPECT_TRUE(desktop->shownNotifications().empty());
    EXPECT_TRUE(center.deliveredNotifications().empty());
}

TEST_F(UserNotificationCenterTest, AGoneDelegateHearsNothing)
{
    authorize();
    center.add(callEnded("a"));
    ASSERT_TRUE(desktop->respondToNotification("a", "doNotAskAgain").ok());
    delegate.reset();
    clock.runUntilIdle();
    EXPECT_FALSE(center.delegate());
}

}
}

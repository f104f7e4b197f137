#include "frameworks/MoviraDatabase/UserNotificationCenter.h"

#include <gtest/gtest.h>

#include <thread>

#include "kit/desktop/UserNotificationCenter.h"
#include "kit/testing/ManualClock.h"

namespace {

constexpr auto kCallEnded = "info.quenfold.Movira2.callEnded";

// A notification server that the test answers for.
class FakeServer final : public kit::UserNotificationBackend {
public:
    void requestAuthorization(kit::UserNotificationAuthorizationOption, std::function<void(bool)> answer) override
    {
        ++requests;
        pendingAnswer = std::move(answer);
    }
    kit::UserNotificationAuthorizationStatus authorizationStatus() override { return status; }
    kit::Status show(kit::UserNotification const& notification,
        std::optional<kit::UserNotificationCategory> const& category) override
    {
        shown.push_back(notification);
        shownCategories.push_back(category);
        return {};
    }
    void remove(std::vector<std::string> const& identifiers) override
    {
        removed.insert(removed.end(), identifiers.begin(), identifiers.end());
    }

    kit::UserNotificationAuthorizationStatus status = kit::UserNotificationAuthorizationStatus::Authorized;
    int requests = 0;
    std::function<void(bool)> pendingAnswer;
    std::vector<kit::UserNotification> shown;
    std::vector<std::optional<kit::UserNotificationCategory>> shownCategories;
    std::vector<std::string> removed;
};

struct RecordingDelegate final : UserNotificationCenterDelegate {
    struct Heard {
        std::string category;
        UserNotificationActionResponse response;
        kit::Value::Dictionary userInfo;
    };
    void didReceiveResponse(std::string const& category, UserNotificationActionResponse const& response,
        kit::Value::Dictionary const& userInfo) override
    {
        heard.push_back({ category, response, userInfo });
    }
    std::vector<Heard> heard;
};

UserNotificationCategoryMetadata callEndedCategory(std::shared_ptr<UserNotificationCenterDelegate> const& delegate)
{
    return { { { "createTaskForCall", "Create Time Entry" }, { "reportFalsePositive", "Report False Positive" },
                 { "doNotAskAgain", "Don’t Ask Again" } },
        delegate };
}

UserNotification callEndedNotification()
{
    UserNotification notification;
    notification.title = "Zoom call has ended (45m 12s)";
    notification.body = "Click here to record time for this call.";
    notification.categoryIdentifier = kCallEnded;
    notification.userInfo["bundleIdentifier"] = kit::Value("us.zoom.xos");
    notification.userInfo["callProperties"] = kit::Value(kit::Value::Bytes { '{', '}' });
    return notification;
}

}

class UserNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::UserNotificationBackend::install(server);
        UserNotificationCenter::sharedInstance().resetForTesting();
    }
    void TearDown() override
    {
        UserNotificationCenter::sharedInstance().resetForTesting();
        kit::UserNotificationBackend::install(nullptr);
    }

    // Answers the only delivered notification as the user would.
    void answer(std::string const& actionIdentifier)
    {
        auto delivered = kit::UserNotificationCenter::current().deliveredNotifications();
        ASSERT_EQ(delivered.size(), 1u);
        ASSERT_TRUE(kit::UserNotificationCenter::current().receiveResponse(delivered[0].request.identifier, actionIdentifier).ok());
        clock.runUntilIdle();
    }

    kit::testing::ManualClock clock;
    std::shared_ptr<FakeServer> server = std::make_shared<FakeServer>();
    UserNotificationCenter& center = UserNotificationCenter::sharedInstance();
};

TEST_F(UserNotificationCenterTest, PermissionIsAnsweredAtOnceWhenDecided_AndAfterAskingOtherwise)
{
    std::vector<bool> answers;
    auto record = [&](bool permitted) { answers.push_back(permitted); };
    center.withNotificationPermission(record);
    server->status = kit::UserNotificationAuthorizationStatus::Denied;
    center.withNotificationPermission(record);
    EXPECT_EQ(answers, (std::vector<bool> { true, false }));
    EXPECT_EQ(server->requests, 0);

    server->status = kit::UserNotificationAuthorizationStatus::NotDetermined;
    center.withNotificationPermission(record);
    EXPECT_EQ(answers.size(), 2u);
    ASSERT_EQ(server->requests, 1);
    // The user's answer comes later, from the server's own thread.
    std::thread([answer = server->pendingAnswer] { answer(true); }).join();
    EXPECT_EQ(answers, (std::vector<bool> { true, false, true }));
}

TEST_F(UserNotificationCenterTest, DeliveryShowsTheContentWithItsCategoryButtons)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    center.registerCategory(callEndedCategory(delegate), kCallEnded);
    auto notification = callEndedNotification();
    notification.sound = UserNotification::Sound::defaultSound;
    std::optional<bool> shown;
    center.deliver(notification, false, [&](kit::Status status) { shown = status.ok(); });

    EXPECT_EQ(shown, true);
    ASSERT_EQ(server->shown.size(), 1u);
    auto const& content = server->shown[0].request.content;
    EXPECT_EQ(content.title, "Zoom call has ended (45m 12s)");
    EXPECT_EQ(content.body, "Click here to record time for this call.");
    EXPECT_TRUE(content.playsDefaultSound);
    EXPECT_EQ(content.categoryIdentifier, kCallEnded);
    EXPECT_EQ(content.userInfo.at("bundleIdentifier"), kit::Value("us.zoom.xos"));
    EXPECT_FALSE(server->shown[0].request.identifier.empty());
    ASSERT_TRUE(server->shownCategories[0].has_value());
    ASSERT_EQ(server->shownCategories[0]->actions.size(), 3u);
    EXPECT_EQ(server->shownCategories[0]->actions[2].title, "Don’t Ask Again");

    // A second notification does not replace the first unless asked to.
    center.deliver(callEndedNotification(), false);
    EXPECT_EQ(kit::UserNotificationCenter::current().deliveredNotifications().size(), 2u);
    center.deliver(callEndedNotification(), true);
    EXPECT_EQ(kit::UserNotificationCenter::current().deliveredNotifications().size(), 1u);
    EXPECT_EQ(server->removed.size(), 2u);
}

TEST_F(UserNotificationCenterTest, EachResponseReachesTheDelegateOfItsCategoryWithTheUserInfo)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    center.registerCategory(callEndedCategory(delegate), kCallEnded);
    struct Case {
        char const* actionIdentifier;
        UserNotificationActionResponse expected;
        char const* description;
    };
    std::vector<Case> cases {
        { kit::kUserNotificationDismissActionIdentifier, UserNotificationActionResponse::dismissed(), "dismissed" },
        { kit::kUserNotificationDefaultActionIdentifier, UserNotificationActionResponse::defaultAction(), "defaultAction" },
        { "doNotAskAgain", UserNotificationActionResponse::action("doNotAskAgain"), "doNotAskAgain" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.actionIdentifier);
        delegate->heard.clear();
        center.deliver(callEndedNotification(), false);
        answer(c.actionIdentifier);
        ASSERT_EQ(delegate->heard.size(), 1u);
        EXPECT_EQ(delegate->heard[0].category, kCallEnded);
        EXPECT_EQ(delegate->heard[0].response, c.expected);
        EXPECT_EQ(delegate->heard[0].response.description(), c.description);
        EXPECT_EQ(delegate->heard[0].userInfo.at("bundleIdentifier"), kit::Value("us.zoom.xos"));
    }
}

TEST_F(UserNotificationCenterTest, TheCategoryHoldsItsDelegateWeakly)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    std::weak_ptr<RecordingDelegate> weak = delegate;
    center.registerCategory(callEndedCategory(delegate), kCallEnded);
    delegate.reset();
    EXPECT_TRUE(weak.expired());

    center.deliver(callEndedNotification(), false);
    answer("createTaskForCall"); // nobody left to answer: nothing happens
}

TEST_F(UserNotificationCenterTest, AResponseOfAnUnregisteredCategoryReachesNoDelegate)
{
    auto delegate = std::make_shared<RecordingDelegate>();
    center.registerCategory(callEndedCategory(delegate), kCallEnded);
    auto other = callEndedNotification();
    other.categoryIdentifier = "info.quenfold.Movira2.somethingElse";
    center.deliver(other, false);
    answer(kit::kUserNotificationDefaultActionIdentifier);
    EXPECT_TRUE(delegate->heard.empty());
}

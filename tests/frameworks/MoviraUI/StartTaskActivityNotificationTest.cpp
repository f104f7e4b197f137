#include "frameworks/MoviraUI/StartTaskActivityNotification.h"

#include <gtest/gtest.h>

namespace {

TEST(StartTaskActivityNotificationTest, ARequestSurvivesTheTripThroughUserInfo)
{
    for (auto const& request : { StartTaskActivityNotification {}, StartTaskActivityNotification { "Title", "Notes", 7 },
             StartTaskActivityNotification { "", std::nullopt, -3 } }) {
        auto notification = request.makeNotification();
        ASSERT_TRUE(notification.ok());
        EXPECT_EQ(notification->name, StartTaskActivityNotification::kNotificationName);
        EXPECT_EQ(StartTaskActivityNotification::fromNotification(*notification), request);
    }
}

TEST(StartTaskActivityNotificationTest, RequestsOfTheWrongShapeAreDropped)
{
    struct Case {
        char const* name;
        kit::Value userInfo;
        bool taken;
    };
    using D = kit::Value::Dictionary;
    Case const cases[] = {
        { "no user info", kit::Value(), true },
        { "empty", D {}, true },
        { "unknown keys ignored", D { { "other", 1 } }, true },
        { "title as a number", D { { "title", 5 } }, false },
        { "notes as a Boolean", D { { "notes", true } }, false },
        { "project as text", D { { "projectID", "7" } }, false },
        { "project as a fraction", D { { "projectID", 7.5 } }, false },
        { "user info as an array", kit::Value::Array { 1 }, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::Notification notification { StartTaskActivityNotification::kNotificationName, nullptr, c.userInfo, {} };
        EXPECT_EQ(StartTaskActivityNotification::fromNotification(notification).has_value(), c.taken);
    }
    EXPECT_FALSE(StartTaskActivityNotification::fromNotification({ "OtherNotification", nullptr, {}, {} }).has_value());
}

}

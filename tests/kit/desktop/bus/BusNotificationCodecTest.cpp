#include "kit/desktop/bus/BusNotificationCodec.h"

#include <gtest/gtest.h>

#include "tests/kit/desktop/bus/RichUserInfo.h"

namespace {

using kit::BusNotificationCodec;

TEST(BusNotificationCodec, WhatIsEncodedDecodesToTheSameNotification)
{
    for (auto const& userInfo : { bus_testing::richUserInfo(), kit::Value() }) {
        kit::Notification posted { .name = "OngoingTaskActivityManagerUpdatedNotification", .userInfo = userInfo, .object = "info.quenfold.MoviraHelper" };
        auto fields = BusNotificationCodec::encode(posted);
        ASSERT_TRUE(fields.ok()) << fields.error().message;
        auto decoded = BusNotificationCodec::decodeFields(fields.value().name, fields.value().object, fields.value().userInfo);
        ASSERT_TRUE(decoded.ok()) << decoded.error().message;
        EXPECT_EQ(decoded.value().name, posted.name);
        EXPECT_EQ(decoded.value().object, posted.object);
        EXPECT_EQ(decoded.value().userInfo, userInfo);
    }
}

TEST(BusNotificationCodec, APostThatCannotTravelIsRefusedBeforeItIsSent)
{
    EXPECT_FALSE(BusNotificationCodec::encode({ .name = "A", .userInfo = kit::Value(kit::Value::Array {}), .object = "" }).ok());
    EXPECT_FALSE(BusNotificationCodec::encode({ .name = "A", .userInfo = kit::Value("text"), .object = "" }).ok());
    std::string huge(BusNotificationCodec::kMaximumMessageSize, 'x');
    EXPECT_FALSE(BusNotificationCodec::encode({ .name = "A", .userInfo = kit::Value(kit::Value::Dictionary { { "k", kit::Value(huge) } }), .object = "" }).ok());
    EXPECT_FALSE(BusNotificationCodec::encode({ .name = "A\xC3", .userInfo = {}, .object = "" }).ok());
}

TEST(BusNotificationCodec, FieldsThatAreNotANotificationAreRefusedWithTheReason)
{
    struct Case {
        char const* name;
        std::string notificationName;
        std::string object;
        std::string userInfo;
        char const* reason;
    };
    std::vector<Case> const cases {
        { "no name", "", "", "null", "has no name" },
        { "a name that is not UTF-8", "A\xFF", "", "null", "not UTF-8" },
        { "an object that is not UTF-8", "A", "\xED\xA0\x80", "null", "not UTF-8" },
        { "an overlong form", "A", "\xC0\xAF", "null", "not UTF-8" },
        { "a cut-off character", "A", "\xE2\x82", "null", "not UTF-8" },
        { "JSON that does not parse", "A", "", "{", "does not decode" },
        { "a tag with the wrong content", "A", "", "{\"d\":{\"$data\":\"***\"}}", "does not decode" },
        { "a list", "A", "", "[]", "not a dictionary" },
        { "a number", "A", "", "3", "not a dictionary" },
        { "deep nesting", "A", "", std::string(100000, '[') + std::string(100000, ']'), "nested more than" },
        { "more than 1 MiB", "A", std::string(BusNotificationCodec::kMaximumMessageSize, 'o'), "{}", "larger than" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto decoded = BusNotificationCodec::decodeFields(c.notificationName, c.object, c.userInfo);
        ASSERT_FALSE(decoded.ok());
        EXPECT_NE(decoded.error().message.find(c.reason), std::string::npos) << decoded.error().message;
    }
}

TEST(BusNotificationCodec, WellFormedUTF8IsToldFromEveryKindOfMalformedSequence)
{
    struct Case {
        std::string text;
        bool wellFormed;
    };
    std::vector<Case> const cases {
        { "", true },
        { "plain", true },
        { "Zürich – 東京 🙂", true },
        { "\xF4\x8F\xBF\xBF", true },
        { "\x80", false },
        { "\xC1\xBF", false },
        { "\xE0\x9F\xBF", false },
        { "\xED\xBF\xBF", false },
        { "\xF0\x8F\xBF\xBF", false },
        { "\xF4\x90\x80\x80", false },
        { "\xF5\x80\x80\x80", false },
        { "\xE2\x82", false },
        { "ab\xE2\x28\xA1", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(kit::escapedForMessage(c.text));
        EXPECT_EQ(kit::isWellFormedUTF8(c.text), c.wellFormed);
    }
}

}

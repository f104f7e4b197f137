#include "MoviraHelper/calls/CallRecords.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "kit/foundation/OnceValue.h"
#include "tests/MoviraHelper/calls/CallsTestSupport.h"

namespace {

class CallRecordsTest : public calls_testing::CallsTest {
protected:
    static nlohmann::json parsed(kit::Value::Bytes const& bytes) { return nlohmann::json::parse(bytes.begin(), bytes.end()); }
    static kit::Value::Bytes bytes(std::string const& text) { return kit::Value::Bytes(text.begin(), text.end()); }
    static kit::Date referenceDatePlus(double seconds) { return kit::Date(kSecondsFrom1970ToReferenceDate + seconds); }
};

TEST_F(CallRecordsTest, EncodesFieldsByNameLeavingOutAbsentTexts)
{
    CallProperties properties { referenceDatePlus(60), referenceDatePlus(125.5), { "Zoom", "Zoom", std::nullopt, false } };
    auto json = parsed(properties.encodedJSON());
    EXPECT_EQ(json, nlohmann::json::parse(R"({"startedAt":60,"lastSeen":125.5,
        "metadata":{"serviceName":"Zoom","appName":"Zoom","audioInAndOutAssertionsHaveBeenRecordedSeparately":false}})"));
    EXPECT_EQ(json["metadata"].size(), 3u);
    EXPECT_FALSE(json["metadata"].contains("meetingTitle"));
    // Whole seconds are written as whole numbers.
    auto bytes = properties.encodedJSON();
    std::string text(bytes.begin(), bytes.end());
    EXPECT_NE(text.find("\"startedAt\":60"), std::string::npos) << text;
    EXPECT_EQ(text.find("\"startedAt\":60."), std::string::npos) << text;
}

TEST_F(CallRecordsTest, RoundTripsEveryField)
{
    CallProperties properties { referenceDatePlus(-3.25), referenceDatePlus(812345678.125),
        { std::nullopt, "Teams Helper", "Weekly – «sync»", true } };
    auto decoded = CallProperties::decodeJSON(properties.encodedJSON());
    ASSERT_TRUE(decoded.ok()) << decoded.error().message;
    EXPECT_EQ(*decoded, properties);
}

TEST_F(CallRecordsTest, DecodingNeedsTheDatesTheMetadataAndItsBool)
{
    struct Case {
        char const* name;
        char const* json;
        bool decodes;
    };
    Case const cases[] = {
        { "complete", R"({"startedAt":1,"lastSeen":2,"metadata":{"audioInAndOutAssertionsHaveBeenRecordedSeparately":true}})", true },
        { "unknown members", R"({"startedAt":1,"lastSeen":2,"x":[1],"metadata":{"audioInAndOutAssertionsHaveBeenRecordedSeparately":true,"y":null}})", true },
        { "null texts", R"({"startedAt":1,"lastSeen":2,"metadata":{"serviceName":null,"meetingTitle":null,"audioInAndOutAssertionsHaveBeenRecordedSeparately":false}})", true },
        { "no Bool", R"({"startedAt":1,"lastSeen":2,"metadata":{"serviceName":"Zoom"}})", false },
        { "Bool as number", R"({"startedAt":1,"lastSeen":2,"metadata":{"audioInAndOutAssertionsHaveBeenRecordedSeparately":1}})", false },
        { "no start", R"({"lastSeen":2,"metadata":{"audioInAndOutAssertionsHaveBeenRecordedSeparately":true}})", false },
        { "date as text", R"({"startedAt":"1","lastSeen":2,"metadata":{"audioInAndOutAssertionsHaveBeenRecordedSeparately":true}})", false },
        { "no metadata", R"({"startedAt":1,"lastSeen":2})", false },
        { "text of another type", R"({"startedAt":1,"lastSeen":2,"metadata":{"appName":5,"audioInAndOutAssertionsHaveBeenRecordedSeparately":true}})", false },
        { "array", R"([1,2])", false },
        { "not JSON", "startedAt=1", false },
        { "empty", "", false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CallProperties::decodeJSON(bytes(c.json)).ok(), c.decodes);
    }
}

TEST_F(CallRecordsTest, MissingMeetingTitleDecodesAsAbsent)
{
    auto decoded = CallProperties::decodeJSON(bytes(
        R"({"startedAt":0,"lastSeen":60,"metadata":{"serviceName":"Zoom","audioInAndOutAssertionsHaveBeenRecordedSeparately":false}})"));
    ASSERT_TRUE(decoded.ok());
    EXPECT_EQ(decoded->metadata.serviceName, "Zoom");
    EXPECT_EQ(decoded->metadata.meetingTitle, std::nullopt);
    EXPECT_EQ(decoded->startedAt, kit::Date(kSecondsFrom1970ToReferenceDate));
    EXPECT_DOUBLE_EQ(decoded->duration(), 60);
}

TEST_F(CallRecordsTest, EffectiveServiceNameAndCallTitle)
{
    struct Case {
        char const* name;
        CallMetadata metadata;
        bool requireSeparateAssertions;
        std::optional<std::string> effectiveServiceName;
        std::optional<std::string> callTitle;
    };
    Case const cases[] = {
        { "service", { "Zoom", std::nullopt, std::nullopt, false }, true, "Zoom", "Zoom call" },
        { "service with title", { "Teams", "Microsoft Teams", "Weekly", false }, true, "Teams", "Teams call: Weekly" },
        { "service wins over app", { "Zoom", "zoom.us", std::nullopt, true }, false, "Zoom", "Zoom call" },
        { "app with joint assertions", { std::nullopt, "Recorder", std::nullopt, false }, true, std::nullopt, std::nullopt },
        { "app with separate assertions", { std::nullopt, "Recorder", "Chat", true }, true, "Recorder", "Recorder call: Chat" },
        { "app, rule off", { std::nullopt, "Recorder", std::nullopt, false }, false, "Recorder", "Recorder call" },
        { "nothing", { std::nullopt, std::nullopt, "Title", true }, false, std::nullopt, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        preferences().setBool(c.requireSeparateAssertions, RunningCallDetectorSettings::kCallDetectionRequiresSeparateAudioAssertionsKey);
        kit::resetOnceValuesForTesting();
        EXPECT_EQ(c.metadata.effectiveServiceName(), c.effectiveServiceName);
        EXPECT_EQ(c.metadata.callTitle(), c.callTitle);
    }
}

}

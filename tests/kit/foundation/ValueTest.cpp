#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

#include "kit/foundation/Result.h"

using kit::Value;

TEST(Value, BoolIsNotANumber)
{
    Value yes = true;
    EXPECT_EQ(yes.type(), Value::Type::Bool);
    EXPECT_EQ(yes.asBool(), true);
    EXPECT_FALSE(yes.asInteger().has_value());
    EXPECT_FALSE(yes.asDouble().has_value());
    EXPECT_NE(Value(true), Value(1));
    EXPECT_NE(Value(false), Value(0));
}

TEST(Value, TypedAccessorsGiveNoneForAnotherType)
{
    struct Case {
        char const* name;
        Value value;
        bool text, integer, number, boolean;
    };
    Case const cases[] = {
        { "text", Value("7"), true, false, false, false },
        { "integer", Value(7), false, true, true, false },
        { "double", Value(7.5), false, false, true, false },
        { "bool", Value(false), false, false, false, true },
        { "none", Value(), false, false, false, false },
        { "array", Value(Value::Array { 1, 2 }), false, false, false, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.value.asText().has_value(), c.text);
        EXPECT_EQ(c.value.asInteger().has_value(), c.integer);
        EXPECT_EQ(c.value.asDouble().has_value(), c.number);
        EXPECT_EQ(c.value.asBool().has_value(), c.boolean);
    }
}

TEST(Value, LookupsOnMissingKeysAndWrongTypesGiveNone)
{
    Value dict(Value::Dictionary { { "a", Value::Array { "x", 2 } } });
    EXPECT_EQ(dict["a"][0].asText(), "x");
    EXPECT_EQ(dict["a"][1].asInteger(), 2);
    EXPECT_TRUE(dict["a"][2].isNone());
    EXPECT_TRUE(dict["missing"]["deeper"].isNone());
    EXPECT_TRUE(Value(3)["a"].isNone());
    EXPECT_EQ(dict.count(), 1u);
}

TEST(Value, TaggedJSONRoundTripsEveryType)
{
    Value original(Value::Dictionary {
        { "bool", true },
        { "int", -42 },
        { "double", 2.5 },
        { "wholeDouble", 3.0 },
        { "text", "héllo" },
        { "data", Value::Bytes { 0, 1, 2, 255, 254 } },
        { "date", kit::Date(1766300000.25) },
        { "point", kit::Point { 1, 2 } },
        { "size", kit::Size { 3, 4 } },
        { "rect", kit::Rect { 1, 2, 3, 4 } },
        { "range", kit::Range { 5, 6 } },
        { "url", Value::url("https://example.com/a b") },
        { "none", Value() },
        { "nested", Value::Array { Value::Array {}, Value::Dictionary {} } },
    });
    auto back = kit::fromTaggedJSON(kit::toTaggedJSON(original));
    ASSERT_TRUE(back.ok()) << back.error().message;
    EXPECT_EQ(back.value(), original) << back.value().description();
    EXPECT_EQ(back.value()["wholeDouble"].type(), Value::Type::Double);
}

TEST(Value, DictionariesWhoseOnlyKeyLooksLikeATagRoundTrip)
{
    for (auto key : { "$date", "$url", "$dict", "$data" }) {
        SCOPED_TRACE(key);
        Value original(Value::Dictionary { { key, "x" } });
        auto back = kit::fromTaggedJSON(kit::toTaggedJSON(original));
        ASSERT_TRUE(back.ok()) << back.error().message;
        EXPECT_EQ(back.value(), original);
    }
}

TEST(Value, MalformedTaggedJSONNamesThePlace)
{
    auto bad = kit::fromTaggedJSON(R"({"a": [1, {"$data": "%%%"}]})");
    ASSERT_FALSE(bad.ok());
    EXPECT_NE(bad.error().message.find("$.a[1]"), std::string::npos) << bad.error().message;
    EXPECT_FALSE(kit::fromTaggedJSON("{not json").ok());
}

TEST(Value, TaggedJSONErrorsKeepTheWholeMessage)
{
    struct Case {
        char const* name;
        std::string json;
        char const* message;
    };
    Case const cases[] = {
        { "not JSON", "hello", "not valid JSON: line 1, column 1: syntax error while parsing value - invalid literal; last read: 'h'" },
        { "an undecodable byte", "{\"a\": \"\xFF\"}",
            "not valid JSON: line 1, column 8: syntax error while parsing value - invalid string: ill-formed UTF-8 byte; "
            "last read: '\"\\xFF'" },
        { "a number beyond a double", "{\"a\": 9E74616668}", "not valid JSON: number overflow parsing '9E74616668'" },
        { "nested past the limit", "{\"a\":\n" + std::string(20000, '[') + std::string(20000, ']') + "}",
            "line 2, column 512: nested more than 512 levels deep" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto parsed = kit::fromTaggedJSON(c.json);
        ASSERT_FALSE(parsed.ok());
        EXPECT_EQ(parsed.error().message, c.message);
    }
    auto limit = std::string(kit::kJSONNestingLimit, '[') + std::string(kit::kJSONNestingLimit, ']');
    EXPECT_TRUE(kit::fromTaggedJSON(limit).ok());
}

TEST(Value, ARangeWhoseEndsDoNotFitAWholeNumberIsRefused)
{
    EXPECT_EQ(kit::fromTaggedJSON(R"({"$range": [3, 5]})").value(), kit::Value(kit::Range { 3, 5 }));
    for (char const* json : { R"({"$range": [6.2e51, 1]})", R"({"$range": [0, -1e19]})", R"({"$range": [9223372036854775808, 0]})" }) {
        SCOPED_TRACE(json);
        auto parsed = kit::fromTaggedJSON(json);
        ASSERT_FALSE(parsed.ok());
        EXPECT_NE(parsed.error().message.find("\"$range\" needs 2 numbers that fit a whole number"), std::string::npos);
    }
}

TEST(Value, EscapedForMessageKeepsCharactersAndEscapesTheRest)
{
    EXPECT_EQ(kit::escapedForMessage("Caf\xC3\xA9 \xE2\x80\x94 ok"), "Caf\xC3\xA9 \xE2\x80\x94 ok");
    EXPECT_EQ(kit::escapedForMessage("a\xFF" "b\x1B[2J\n"), "a\\xFFb\\x1B[2J\\x0A");
    // A cut sequence, an overlong form and a surrogate are not characters.
    EXPECT_EQ(kit::escapedForMessage("\xE2\x80"), "\\xE2\\x80");
    EXPECT_EQ(kit::escapedForMessage("\xC0\xAF"), "\\xC0\\xAF");
    EXPECT_EQ(kit::escapedForMessage("\xED\xA0\x80"), "\\xED\\xA0\\x80");
}

TEST(Value, Base64)
{
    struct Case {
        std::string plain, encoded;
    };
    Case const cases[] = { { "", "" }, { "f", "Zg==" }, { "fo", "Zm8=" }, { "foo", "Zm9v" }, { "foobar", "Zm9vYmFy" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.plain);
        Value::Bytes bytes(c.plain.begin(), c.plain.end());
        EXPECT_EQ(kit::base64Encode(bytes), c.encoded);
        EXPECT_EQ(kit::base64Decode(c.encoded), bytes);
    }
    EXPECT_FALSE(kit::base64Decode("Zm9v!").has_value());
}

#include "frameworks/MoviraDatabase/EntityRows.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(EntityRowsTest, PathComponentsAreStoredAsAJSONArrayThatReadsBackTheSame)
{
    struct Case {
        char const* name;
        std::vector<std::string> components;
        std::string stored;
    };
    std::vector<Case> const cases = {
        { "none", {}, "[]" },
        { "plain", { "Acme", "design" }, R"(["Acme","design"])" },
        { "quotes and backslashes", { R"(say "hi")", R"(C:\tmp)" }, R"(["say \"hi\"","C:\\tmp"])" },
        { "control characters", { "a\tb\nc", std::string("\x01\x1f", 2) }, R"(["a\tb\nc","\u0001\u001f"])" },
        { "an embedded NUL", { std::string("a\0b", 3) }, R"(["a\u0000b"])" },
        { "non-ASCII", { "Über – 日本 🎉" }, R"(["Über – 日本 🎉"])" },
        { "an empty component", { "" }, R"([""])" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = EntityRows::encodePathComponents(c.components);
        EXPECT_EQ(stored, c.stored);
        EXPECT_EQ(stored, nlohmann::json(c.components).dump()) << "the same text as a JSON library writes";
        EXPECT_EQ(EntityRows::decodePathComponents(stored), c.components);
    }
}

TEST(EntityRowsTest, InvalidUTF8InAComponentIsReplacedNotRefused)
{
    struct Case {
        char const* name;
        std::string component;
        std::string readBack;
    };
    std::vector<Case> const cases = {
        { "a stray continuation byte", "a\x80z", "a\xEF\xBF\xBDz" },
        { "a lead byte at the end", "ab\xC3", "ab\xEF\xBF\xBD" },
        { "an overlong form", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "beyond U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD" },
        { "a valid four-byte sequence", "\xF0\x9F\x8E\x89", "\xF0\x9F\x8E\x89" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = EntityRows::encodePathComponents({ c.component, "next" });
        EXPECT_TRUE(nlohmann::json::accept(stored)) << stored;
        EXPECT_EQ(EntityRows::decodePathComponents(stored), (std::vector<std::string> { c.readBack, "next" }));
    }
}

}

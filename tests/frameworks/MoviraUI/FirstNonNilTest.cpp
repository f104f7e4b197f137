#include "frameworks/MoviraUI/FirstNonNil.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

TEST(FirstNonNilTest, GivesTheFirstResultAndStopsThere)
{
    std::vector<int> values { 1, 4, 6, 9 };
    std::vector<int> asked;
    auto firstEvenSquare = firstNonNil(values, [&](int value) -> std::optional<int> {
        asked.push_back(value);
        return value % 2 == 0 ? std::optional<int>(value * value) : std::nullopt;
    });
    EXPECT_EQ(firstEvenSquare, 16);
    EXPECT_EQ(asked, (std::vector<int> { 1, 4 }));
}

TEST(FirstNonNilTest, GivesNothingWhenNoElementGivesAResult)
{
    struct Case {
        char const* name;
        std::vector<std::string> titles;
    };
    Case const cases[] = { { "no elements", {} }, { "no element fits", { "a", "b" } } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto found = firstNonNil(c.titles, [](std::string const& title) -> std::shared_ptr<std::string> {
            return title.size() > 1 ? std::make_shared<std::string>(title) : nullptr;
        });
        EXPECT_EQ(found, nullptr);
    }
}

}

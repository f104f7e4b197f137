#include "frameworks/MoviraUI/TextNumbering.h"

#include <string>

#include <gtest/gtest.h>

namespace {

std::vector<std::uint32_t> numbersOf(TextNumbering& numbering, std::vector<std::optional<std::string>> const& texts)
{
    std::vector<std::uint32_t> numbers;
    numbering.numberAll(texts.size(), [&](std::size_t i) {
        return texts[i] ? std::optional<std::string_view>(*texts[i]) : std::nullopt;
    }, numbers);
    return numbers;
}

TEST(TextNumberingTest, EqualTextsShareTheNumberOfTheirFirstSighting)
{
    TextNumbering numbering;
    auto numbers = numbersOf(numbering, { "Mail", std::nullopt, "", "Docs", "Mail", "", std::nullopt, "mail" });
    EXPECT_EQ(numbers, (std::vector<std::uint32_t> { 1, 0, 2, 3, 1, 2, 0, 4 }));
    // A second list continues the same numbering.
    EXPECT_EQ(numbersOf(numbering, { "Docs", "News" }), (std::vector<std::uint32_t> { 3, 5 }));
    EXPECT_EQ(numbering.size(), 5u);
    EXPECT_EQ(numbering.text(1), "Mail");
    EXPECT_EQ(numbering.text(2), "");
    EXPECT_EQ(numbering.text(5), "News");
}

TEST(TextNumberingTest, ManyTextsKeepTheirNumbersAsTheTableGrows)
{
    std::vector<std::optional<std::string>> texts;
    for (int round = 0; round < 3; ++round) {
        for (int i = 0; i < 5000; ++i)
            texts.push_back("Window " + std::to_string(i * 7919 % 5000));
    }
    TextNumbering numbering;
    auto numbers = numbersOf(numbering, texts);
    ASSERT_EQ(numbers.size(), texts.size());
    EXPECT_EQ(numbering.size(), 5000u);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(numbers[i], numbers[i % 5000]) << i;
        ASSERT_EQ(numbering.text(numbers[i]), *texts[i]) << i;
    }
}

}

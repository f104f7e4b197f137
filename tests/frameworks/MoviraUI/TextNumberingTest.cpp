#include "frameworks/MoviraUI/TextNumbering.h"

#include <mutex>
#include <set>
#include <string>
#include <thread>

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


using Texts = std::vector<std::optional<std::string>>;

// Repeats `texts` until there are `count`.
Texts cycled(Texts const& texts, std::size_t count)
{
    Texts cycle;
    for (std::size_t i = 0; i < count; ++i)
        cycle.push_back(texts[i % texts.size()]);
    return cycle;
}

Texts concatenated(std::vector<Texts> const& parts)
{
    Texts all;
    for (auto const& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(TextNumberingTest, NumberingOnThreadsGivesTheNumbersOfTheWalkInOrder)
{
    Texts windows;
    for (int i = 0; i < 100000; ++i)
        windows.push_back(i % 97 == 0 ? std::nullopt : std::optional("Window " + std::to_string(i * 7919 % 30011)));
    struct Case {
        char const* name;
        Texts earlier;
        Texts texts;
        std::size_t maximumThreads;
        std::size_t recordsPerThread;
        std::size_t threadsSeen;
    };
    Case const cases[] = {
        { "texts repeated across the runs' ends", {}, cycled({ "Mail", "Docs", "News" }, 40), 4, 8, 4 },
        { "texts first seen in later runs, one before another",
            {},
            concatenated({ cycled({ "A" }, 10), cycled({ "A", "B" }, 10), { "D", "C", "A", "C", "D", "B", "A", "C", "D", "B" },
                { "E", "D", "C", "B", "A", "E", "D", "C", "B", "A" } }),
            4, 10, 4 },
        { "missing and empty texts",
            {},
            cycled({ std::nullopt, "", "Mail", std::nullopt, std::nullopt, "", "Docs", "", std::nullopt }, 50), 5, 6, 5 },
        { "only missing texts", {}, cycled({ std::nullopt }, 30), 3, 10, 3 },
        { "a numbering continued", { "News", std::nullopt, "Docs", "" }, cycled({ "Mail", "Docs", "", std::nullopt, "Chat", "News" }, 60), 4, 10, 4 },
        { "fewer records than threads", { "Docs" }, { "Mail", "Docs", "Mail" }, 8, 1, 3 },
        { "one thread", {}, cycled({ "Mail", "Docs" }, 40), 1, 8, 1 },
        { "no threads asked for", {}, cycled({ "Mail", "Docs" }, 40), 0, 8, 1 },
        { "too few records for two runs", {}, cycled({ "Mail", "Docs" }, 15), 4, 8, 1 },
        { "no records", { "Mail" }, {}, 4, 1, 0 },
        { "many titles in runs of the usual length", { "Window 5" }, windows, 3, TextNumbering::kRecordsPerThread, 3 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TextNumbering walked;
        auto walkedNumbers = numbersOf(walked, c.earlier);
        auto walkedLater = numbersOf(walked, c.texts);
        walkedNumbers.insert(walkedNumbers.end(), walkedLater.begin(), walkedLater.end());

        TextNumbering onThreads;
        auto numbers = numbersOf(onThreads, c.earlier);
        std::mutex mutex;
        std::set<std::thread::id> threads;
        onThreads.numberAll(c.texts.size(), [&](std::size_t i) {
            {
                std::lock_guard lock(mutex);
                threads.insert(std::this_thread::get_id());
            }
            return c.texts[i] ? std::optional<std::string_view>(*c.texts[i]) : std::nullopt;
        }, numbers, c.maximumThreads, c.recordsPerThread);

        EXPECT_EQ(threads.size(), c.threadsSeen);
        EXPECT_EQ(numbers, walkedNumbers);
        ASSERT_EQ(onThreads.size(), walked.size());
        for (std::uint32_t number = 1; number <= walked.size(); ++number)
            ASSERT_EQ(onThreads.text(number), walked.text(number)) << number;
    }
}

}

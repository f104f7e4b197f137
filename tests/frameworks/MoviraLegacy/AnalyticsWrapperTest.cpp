#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"

#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "kit/testing/ManualClock.h"
#include "tests/frameworks/MoviraLegacy/TemporaryHome.h"

using kit::Value;

namespace {

std::vector<std::string> linesOf(std::filesystem::path const& path)
{
    std::ifstream file(path);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(file, line))
        lines.push_back(line);
    return lines;
}

class AnalyticsWrapperTest : public ::testing::Test {
protected:
    TemporaryHome m_home;
    kit::testing::ManualClock m_clock;
};

TEST_F(AnalyticsWrapperTest, AppendsOneJSONLineAnEventToTheDataFolder)
{
    AnalyticsWrapper::logEvent("Parvex.UserInteraction");
    m_clock.advance(2.5);
    AnalyticsWrapper::logEvent("RunningCallDetector.callStartDetected",
        AnalyticsWrapper::Attributes { { "bundleIdentifier", Value("us.zoom.xos") } });

    EXPECT_EQ(AnalyticsWrapper::logFilePath(), m_home.root() / "data" / "analytics.jsonl");
    auto lines = linesOf(AnalyticsWrapper::logFilePath());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], R"({"time":"2026-12-21T09:00:00.000Z","name":"Parvex.UserInteraction"})");
    EXPECT_EQ(lines[1],
        R"({"time":"2026-12-21T09:00:02.500Z","name":"RunningCallDetector.callStartDetected","attributes":{"bundleIdentifier":"us.zoom.xos"}})");
}

TEST_F(AnalyticsWrapperTest, ReadsBackNamesTimesTypedAttributesAndFlags)
{
    AnalyticsWrapper::Attributes attributes {
        { "appName", Value("(nil)") },
        { "appNamePresent", Value(false) },
        { "count", Value(3) },
        { "duration", Value(AnalyticsWrapper::roundNumberToLogScale(75)) },
    };
    AnalyticsWrapper::logEvent("RunningCallDetector.callEndDetected", attributes);
    AnalyticsWrapper::logEvent("AppDelegate.onboardingStarted", std::nullopt, AnalyticsWrapper::kCriticalFlag);
    AnalyticsWrapper::logEvent("Empty", AnalyticsWrapper::Attributes {});

    auto events = AnalyticsWrapper::loggedEvents();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].name, "RunningCallDetector.callEndDetected");
    EXPECT_EQ(events[0].time, m_clock.now());
    EXPECT_EQ(events[0].attributes, std::optional(attributes));
    EXPECT_EQ(events[0].flags, AnalyticsWrapper::kNoFlags);
    EXPECT_EQ(events[1].attributes, std::nullopt);
    EXPECT_EQ(events[1].flags, 1);
    // An empty map is kept apart from no map.
    EXPECT_EQ(events[2].attributes, std::optional(AnalyticsWrapper::Attributes {}));
}

TEST_F(AnalyticsWrapperTest, SkipsLinesItCannotReadAndKeepsAppending)
{
    AnalyticsWrapper::logEvent("First");
    {
        std::ofstream damage(AnalyticsWrapper::logFilePath(), std::ios::app);
        damage << "not json\n" << R"({"name":"NoTime"})" << "\n" << R"({"name":"BadTime","time":"yesterday"})" << "\n";
    }
    AnalyticsWrapper::logEvent("Second");

    auto events = AnalyticsWrapper::loggedEvents();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].name, "First");
    EXPECT_EQ(events[1].name, "Second");
}

TEST_F(AnalyticsWrapperTest, MakesTheFileAnewWhenItWasDeleted)
{
    AnalyticsWrapper::logEvent("Before");
    std::filesystem::remove_all(m_home.root() / "data");
    AnalyticsWrapper::logEvent("After");
    AnalyticsWrapper::flush();

    auto events = AnalyticsWrapper::loggedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "After");
}

TEST_F(AnalyticsWrapperTest, TextThatIsNotUTF8DoesNotLoseTheEvent)
{
    AnalyticsWrapper::logEvent("Title", AnalyticsWrapper::Attributes { { "title", Value(std::string("caf\xe9")) } });
    auto events = AnalyticsWrapper::loggedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].attributes->at("title").asText().has_value());
}

TEST_F(AnalyticsWrapperTest, EventsFromSeveralThreadsStayWholeLines)
{
    constexpr int kThreads = 4;
    constexpr int kEventsEach = 200;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < kEventsEach; ++i)
                AnalyticsWrapper::logEvent("Thread" + std::to_string(t),
                    AnalyticsWrapper::Attributes { { "index", Value(i) }, { "padding", Value(std::string(300, 'x')) } });
        });
    }
    for (auto& thread : threads)
        thread.join();

    auto lines = linesOf(AnalyticsWrapper::logFilePath());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kEventsEach));
    std::set<std::pair<std::string, long long>> seen;
    for (auto const& line : lines) {
        auto parsed = nlohmann::json::parse(line, nullptr, false);
        ASSERT_FALSE(parsed.is_discarded()) << line;
        seen.insert({ parsed["name"].get<std::string>(), parsed["attributes"]["index"].get<long long>() });
    }
    EXPECT_EQ(seen.size(), lines.size());
}

TEST(AnalyticsWrapperRoundingTest, RoundsUpToTheNextStepOfTheOneTwoFiveSeries)
{
    struct Case {
        double number;
        char const* text;
    };
    Case const cases[] = {
        { 0, "0" },
        { 0.3, "1" },
        { 1, "1" },
        { 1.01, "2" },
        { 2, "2" },
        { 3, "5" },
        { 5, "5" },
        { 7, "10" },
        { 10, "10" },
        { 11, "20" },
        { 45, "50" },
        { 60, "100" },
        { 100, "100" },
        { 101, "200" },
        { 3600, "5000" },
        { 86400, "100000" },
        { 1e9, "1000000000" },
        { -3, "-5" },
        { -0.5, "-1" },
        { std::numeric_limits<double>::quiet_NaN(), "nan" },
        { std::numeric_limits<double>::infinity(), "inf" },
        { -std::numeric_limits<double>::infinity(), "-inf" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(AnalyticsWrapper::roundNumberToLogScale(c.number), c.text);
    }
}

}

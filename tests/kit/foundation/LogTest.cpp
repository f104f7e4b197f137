#include "kit/foundation/Log.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "kit/foundation/Clock.h"
#include "kit/foundation/SteppedClock.h"

using kit::Log;
using kit::LogLevel;
using kit::LogRecord;

namespace {

class LogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::Clock::setCurrent(&m_clock);
        Log::setSink([this](LogRecord const& record) { m_records.push_back(record); });
    }
    void TearDown() override
    {
        Log::resetForTesting();
        kit::Clock::setCurrent(nullptr);
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> out;
        for (auto const& record : m_records)
            out.push_back(std::string(Log::levelName(record.level)) + " " + record.message);
        return out;
    }

    kit::SteppedClock m_clock { kit::Date(1766307600.25) };
    std::vector<LogRecord> m_records;
};

}

TEST_F(LogTest, SinkReceivesFormattedRecordsWithTheClocksTime)
{
    kit::logInfo("started {} with {} windows", "tracker", 3);
    kit::logError("cannot open {}", "/tmp/x");
    ASSERT_EQ(m_records.size(), 2u);
    EXPECT_EQ(messages(), (std::vector<std::string> { "INFO started tracker with 3 windows", "ERROR cannot open /tmp/x" }));
    EXPECT_EQ(m_records[0].time, kit::Date(1766307600.25));
    EXPECT_EQ(Log::formatted(m_records[1]), "2025-12-21T09:00:00.250Z [ERROR] cannot open /tmp/x");
}

TEST_F(LogTest, RecordsBelowTheMinimumLevelAreDropped)
{
    kit::logDebug("hidden {}", 1);
    Log::setMinimumLevel(LogLevel::Debug);
    kit::logDebug("shown {}", 2);
    Log::setMinimumLevel(LogLevel::Error);
    kit::logWarning("hidden {}", 3);
    kit::log(LogLevel::Info, "hidden too");
    kit::logError("shown {}", 4);
    EXPECT_EQ(messages(), (std::vector<std::string> { "DEBUG shown 2", "ERROR shown 4" }));
}

TEST_F(LogTest, LogOnceLogsTheFirstUseOfAKey)
{
    EXPECT_TRUE(kit::logOnce("missing-permission", LogLevel::Warning, "no accessibility permission"));
    EXPECT_FALSE(kit::logOnce("missing-permission", LogLevel::Warning, "no accessibility permission"));
    EXPECT_TRUE(kit::logOnce("other", LogLevel::Info, "other"));
    EXPECT_EQ(messages(), (std::vector<std::string> { "WARNING no accessibility permission", "INFO other" }));

    Log::resetForTesting();
    Log::setSink([this](LogRecord const& record) { m_records.push_back(record); });
    EXPECT_TRUE(kit::logOnce("missing-permission", LogLevel::Warning, "again after a reset"));
}

TEST_F(LogTest, ASinkMayLogItself)
{
    Log::setSink([this](LogRecord const& record) {
        m_records.push_back(record);
        if (record.message == "outer")
            kit::logInfo("inner");
    });
    kit::logInfo("outer");
    EXPECT_EQ(messages(), (std::vector<std::string> { "INFO outer", "INFO inner" }));
}

TEST_F(LogTest, WithoutASinkLinesGoToStandardError)
{
    auto previous = Log::setSink(nullptr);
    EXPECT_TRUE(previous);
    ::testing::internal::CaptureStderr();
    kit::logWarning("disk {}% full", 95);
    auto written = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(written, "2025-12-21T09:00:00.250Z [WARNING] disk 95% full\n");
}

TEST_F(LogTest, LogsFromSeveralThreads)
{
    std::mutex mutex;
    std::size_t count = 0;
    Log::setSink([&](LogRecord const&) {
        std::lock_guard lock(mutex);
        ++count;
    });
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            for (int i = 0; i < 50; ++i)
                kit::logInfo("thread {} line {}", t, i);
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(count, 200u);
}

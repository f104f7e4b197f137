#include "kit/ui/DateErrorLogger.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DateErrorLoggerTest, TheInstalledLoggerHearsEachErrorUntilReplaced)
{
    kit::DateErrorLogger::resetForTesting();
    EXPECT_FALSE(kit::DateErrorLogger::isInstalled());
    kit::DateErrorLogger::log("unheard");

    std::vector<std::string> first;
    std::vector<std::string> second;
    kit::DateErrorLogger::install([&first](std::string const& context, std::optional<kit::Date> const& date) {
        first.push_back(context + (date ? " " + date->iso8601() : ""));
    });
    kit::DateErrorLogger::log("decodeStoredRange");
    kit::DateErrorLogger::log("stepBeyondCalendar", kit::Date(978307200));
    kit::DateErrorLogger::install([&second](std::string const& context, std::optional<kit::Date> const&) { second.push_back(context); });
    kit::DateErrorLogger::log("later");
    EXPECT_EQ(first, (std::vector<std::string> { "decodeStoredRange", "stepBeyondCalendar 2001-01-01T00:00:00.000Z" }));
    EXPECT_EQ(second, (std::vector<std::string> { "later" }));
    kit::DateErrorLogger::resetForTesting();
    EXPECT_FALSE(kit::DateErrorLogger::isInstalled());
}

}

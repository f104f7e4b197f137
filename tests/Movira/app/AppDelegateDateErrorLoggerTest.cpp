#include "Movira/app/AppDelegate.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraUI/AnalyticsDateErrorLogger.h"
#include "kit/ui/DateErrorLogger.h"
#include "tests/Movira/app/MainProgramTestSupport.h"

namespace {

using namespace main_program_testing;

class AppDelegateDateErrorLoggerTest : public MainProgramTest {
protected:
    AppDelegateDateErrorLoggerTest() { kit::DateErrorLogger::resetForTesting(); }
    ~AppDelegateDateErrorLoggerTest() override { kit::DateErrorLogger::resetForTesting(); }
};

TEST_F(AppDelegateDateErrorLoggerTest, AtStartUpThePickersDateErrorsBecomeUsageEvents)
{
    bool replaced = false;
    kit::DateErrorLogger::install([&replaced](std::string const&, std::optional<kit::Date> const&) { replaced = true; });
    launch();
    kit::DateErrorLogger::log("decodeStoredRange", kit::Date(978307200));

    EXPECT_FALSE(replaced) << "the program's logger replaces whatever was installed";
    auto events = AnalyticsWrapper::loggedEvents();
    auto found = std::find_if(events.begin(), events.end(),
        [](auto const& event) { return event.name == AnalyticsDateErrorLogger::kDateErrorEvent; });
    ASSERT_NE(found, events.end());
    ASSERT_TRUE(found->attributes);
    EXPECT_EQ(found->attributes->at(AnalyticsDateErrorLogger::kContextAttribute).asText(), "decodeStoredRange");
    EXPECT_EQ(found->attributes->at(AnalyticsDateErrorLogger::kDateAttribute).asText(), "2001-01-01T00:00:00.000Z");
}

}

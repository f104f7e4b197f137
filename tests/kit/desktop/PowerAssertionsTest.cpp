#include "kit/desktop/PowerAssertions.h"

#include <gtest/gtest.h>

#include "kit/desktop/SimulatedDesktopFile.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/ManualClock.h"

namespace kit {
namespace {

class PowerAssertionsTest : public ::testing::Test {
protected:
    testing::ManualClock clock;
};

TEST_F(PowerAssertionsTest, AssertionsAreListedUnderTheProcessThatHoldsThemWithThePlatformsKeys)
{
    auto loaded = SimulatedDesktopFile::parse(R"({
      "applications": [
        {"pid": 100, "name": "coreaudiod", "executable": "/usr/sbin/coreaudiod",
         "assertions": [{"id": "a", "type": "PreventUserIdleSystemSleep", "name": "com.apple.audio.context",
                         "onBehalfOfPid": 812, "age": 60, "resources": ["audio-in", "audio-out"]}]},
        {"pid": 812, "name": "zoom.us", "executable": "/Applications/zoom.us.app/Contents/MacOS/zoom.us"},
        {"pid": 900, "executable": "/usr/bin/caffeinate",
         "assertions": [{"type": "PreventSystemSleep", "name": "caffeinate", "level": 0, "processName": "caffeinate"}]}
      ]
    })", "power.json");
    ASSERT_TRUE(loaded.ok()) << loaded.error().message;
    testing::InstalledDesktop desktop(loaded.value());

    auto assertions = PowerAssertions::copyAssertionsByProcess();
    ASSERT_TRUE(assertions.ok());
    ASSERT_EQ(assertions.value().size(), 2u);
    ASSERT_EQ(assertions.value()[100].size(), 1u);
    auto const& audio = assertions.value()[100][0];
    EXPECT_EQ(audio[kAssertionTypeKey], Value("PreventUserIdleSystemSleep"));
    EXPECT_EQ(audio[kAssertionNameKey], Value("com.apple.audio.context"));
    EXPECT_EQ(audio[kAssertionLevelKey], Value(255));
    EXPECT_EQ(audio[kAssertionPIDKey], Value(100));
    EXPECT_EQ(audio[kAssertionOnBehalfOfPIDKey], Value(812));
    EXPECT_EQ(audio[kAssertionProcessNameKey], Value("coreaudiod"));
    EXPECT_EQ(audio[kAssertionStartWhenKey], Value(clock.now().addingTimeInterval(-60)));
    EXPECT_EQ(audio[kAssertionResourcesUsedKey], Value(Value::Array { "audio-in", "audio-out" }));

    auto const& caffeinate = assertions.value()[900][0];
    EXPECT_EQ(caffeinate[kAssertionLevelKey], Value(0));
    EXPECT_TRUE(caffeinate[kAssertionOnBehalfOfPIDKey].isNone());
    EXPECT_TRUE(caffeinate[kAssertionResourcesUsedKey].isNone());
}

TEST_F(PowerAssertionsTest, OverridesMakeEntriesOfOddTypesAndAQuitProcessHoldsNone)
{
    testing::InstalledDesktop desktop;
    auto application = desktop->addApplication(7, {}, "odd");
    SimulatedApplication::Assertion assertion;
    assertion.overrides = { { kAssertionLevelKey, "on" }, { kAssertionNameKey, Value() } };
    application->addAssertion(assertion);
    auto entry = PowerAssertions::copyAssertionsByProcess().value()[7][0];
    EXPECT_EQ(entry[kAssertionLevelKey], Value("on"));
    EXPECT_TRUE(entry[kAssertionNameKey].isNone());
    EXPECT_TRUE(entry[kAssertionProcessNameKey].isNone());

    ASSERT_TRUE(desktop->quit(7).ok());
    EXPECT_TRUE(PowerAssertions::copyAssertionsByProcess().value().empty());
}

TEST_F(PowerAssertionsTest, AFailedQueryCarriesThePlatformsStatus)
{
    testing::InstalledDesktop desktop;
    desktop->setPowerAssertionsFailure(kPowerAssertionsErrorStatus);
    auto assertions = PowerAssertions::copyAssertionsByProcess();
    ASSERT_FALSE(assertions.ok());
    EXPECT_EQ(assertions.error().code, kPowerAssertionsErrorStatus);
}

}
}

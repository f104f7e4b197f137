#include "frameworks/MoviraUI/MoviraUISettings.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "frameworks/MoviraUI/MainAppPreferencesStreams.h"
#include "kit/testing/RxRecorder.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

// Writes a key of the main program's domain from a process of its own, as the tracker does.
void setInOtherProcess(std::string const& key, kit::Value value)
{
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        kit::UserDefaults::forDomain(MainAppPreferences::kDefaultsDomainName)->set(key, std::move(value));
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

}

TEST(MoviraUISettings, DefaultsApplyToMissingKeysAndToValuesOfAnotherTypeOrOutOfRange)
{
    movirauitest::TemporaryHome home;
    using namespace MainAppPreferencesKeys;
    auto preferences = MainAppPreferences::sharedInstance();
    EXPECT_TRUE(popoverAnimationsEnabled(*preferences));
    EXPECT_EQ(activityDurationThreshold(*preferences), 0);
    EXPECT_EQ(topLevelProjectColorScheme(*preferences), TopLevelProjectColorScheme::vibrant);
    EXPECT_EQ(childProjectColorScheme(*preferences), ChildProjectColorScheme::similarToParent);

    setPopoverAnimationsEnabled(*preferences, false);
    setActivityDurationThreshold(*preferences, 30);
    setTopLevelProjectColorScheme(*preferences, TopLevelProjectColorScheme::muted);
    setChildProjectColorScheme(*preferences, ChildProjectColorScheme::independent);
    EXPECT_FALSE(popoverAnimationsEnabled(*preferences));
    EXPECT_EQ(activityDurationThreshold(*preferences), 30);
    EXPECT_EQ(topLevelProjectColorScheme(*preferences), TopLevelProjectColorScheme::muted);
    EXPECT_EQ(childProjectColorScheme(*preferences), ChildProjectColorScheme::independent);

    preferences->setObject(kit::Value("yes"), kPopoverAnimationsEnabledKey);
    preferences->setDouble(-5, kActivityDurationThresholdKey);
    preferences->setInt(7, kTopLevelProjectColorSchemeKey);
    preferences->setInt(-1, kChildProjectColorSchemeKey);
    EXPECT_TRUE(popoverAnimationsEnabled(*preferences));
    EXPECT_EQ(activityDurationThreshold(*preferences), 0);
    EXPECT_EQ(topLevelProjectColorScheme(*preferences), TopLevelProjectColorScheme::vibrant);
    EXPECT_EQ(childProjectColorScheme(*preferences), ChildProjectColorScheme::similarToParent);
}

TEST(MoviraUISettings, AStreamReplaysTheCurrentValueThenEachChangeOnceAndNoRepeats)
{
    movirauitest::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setInt(4, MainAppPreferences::kHourShiftKey);
    kit::testing::RxRecorder<long long> hourShift(hourShiftObservable(preferences));
    kit::testing::RxRecorder<double> threshold(activityDurationThresholdStream(preferences));
    EXPECT_EQ(hourShift.takeValues(), (std::vector<long long> { 4 }));
    EXPECT_EQ(threshold.takeValues(), (std::vector<double> { 0 }));

    preferences->setInt(6, MainAppPreferences::kHourShiftKey);
    preferences->setInt(6, MainAppPreferences::kHourShiftKey);
    preferences->setObject(kit::Value("6"), MainAppPreferences::kHourShiftKey); // reads as 0
    setActivityDurationThreshold(*preferences, 12.5);
    setActivityDurationThreshold(*preferences, -1); // reads as 0, as before
    setActivityDurationThreshold(*preferences, 0);
    EXPECT_EQ(hourShift.takeValues(), (std::vector<long long> { 6, 0 }));
    EXPECT_EQ(threshold.takeValues(), (std::vector<double> { 12.5, 0 }));
}

TEST(MoviraUISettings, AChangeWrittenByTheTrackerReachesTheStreamOnce)
{
    movirauitest::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    kit::testing::RxRecorder<double> threshold(activityDurationThresholdStream(preferences));
    kit::testing::RxRecorder<long long> hourShift(hourShiftObservable(preferences));
    setInOtherProcess(MainAppPreferencesKeys::kActivityDurationThresholdKey, kit::Value(45.0));
    EXPECT_EQ(threshold.values(), (std::vector<double> { 0 })) << "nothing until the domain is read again";
    preferences->defaults()->synchronize();
    preferences->defaults()->synchronize();
    EXPECT_EQ(activityDurationThreshold(*preferences), 45);
    EXPECT_EQ(threshold.values(), (std::vector<double> { 0, 45 }));
    EXPECT_EQ(hourShift.values(), (std::vector<long long> { 0 })) << "another key's change is not this stream's";
}

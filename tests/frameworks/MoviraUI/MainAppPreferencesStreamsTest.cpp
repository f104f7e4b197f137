#include "frameworks/MoviraUI/MainAppPreferencesStreams.h"

#include <gtest/gtest.h>

#include "kit/testing/RxRecorder.h"
#include "kit/testing/TemporaryHome.h"

namespace {

TEST(MainAppPreferencesStreamsTest, SettingsEmitTheirValueAndEachChange)
{
    kit::testing::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    EXPECT_TRUE(preferences->includeTaskActivitiesInProductivityScore());
    kit::testing::RxRecorder<bool> include(includeTaskActivitiesInProductivityScoreObservable(preferences));
    kit::testing::RxRecorder<long long> shift(hourShiftObservable(preferences));

    preferences->setIncludeTaskActivitiesInProductivityScore(false);
    preferences->setInt(5, MainAppPreferences::kHourShiftKey);
    preferences->setInt(30, MainAppPreferences::kHourShiftKey);

    EXPECT_EQ(include.values(), (std::vector<bool> { true, false }));
    EXPECT_EQ(shift.values(), (std::vector<long long> { 0, 5, 0 }));
    EXPECT_FALSE(preferences->includeTaskActivitiesInProductivityScore());
}

}

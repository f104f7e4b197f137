#include "frameworks/MoviraUI/MainAppPreferencesExtensions.h"

#include <gtest/gtest.h>

#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

TEST(MainAppPreferencesExtensions, MergingProjectsIsOnUntilTurnedOffAndAWrongTypeCountsAsMissing)
{
    movirauitest::TemporaryHome home;
    auto preferences = MainAppPreferences::sharedInstance();
    EXPECT_TRUE(mergeProjectsWithExistingIfAvailable(*preferences));
    setMergeProjectsWithExistingIfAvailable(*preferences, false);
    EXPECT_FALSE(mergeProjectsWithExistingIfAvailable(*preferences));
    preferences->setObject(kit::Value("no"), MainAppPreferencesKeys::kMergeProjectsWithExistingIfAvailableKey);
    EXPECT_TRUE(mergeProjectsWithExistingIfAvailable(*preferences));
}

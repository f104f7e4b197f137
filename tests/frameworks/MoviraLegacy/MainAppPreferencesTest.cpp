#include "frameworks/MoviraLegacy/MainAppPreferences.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "tests/frameworks/MoviraLegacy/TemporaryHome.h"

namespace {

class MainAppPreferencesTest : public ::testing::Test {
protected:
    TemporaryHome m_home;
    std::shared_ptr<MainAppPreferences> m_preferences = MainAppPreferences::sharedInstance();
};

TEST_F(MainAppPreferencesTest, IsTheMainProgramsDomainAndOneInstance)
{
    EXPECT_EQ(MainAppPreferences::defaultsDomainName(), "info.quenfold.Movira2");
    EXPECT_EQ(m_preferences->domainName(), "info.quenfold.Movira2");
    EXPECT_EQ(MainAppPreferences::sharedInstance(), m_preferences);
}

TEST_F(MainAppPreferencesTest, OnboardingIsNotCompletedUntilSet)
{
    EXPECT_FALSE(m_preferences->onboardingHasCompleted());
    m_preferences->setOnboardingHasCompleted(true);
    EXPECT_TRUE(m_preferences->onboardingHasCompleted());
    EXPECT_EQ(m_preferences->getBool(MainAppPreferences::kOnboardingHasCompletedKey), std::optional<bool>(true));
}

TEST_F(MainAppPreferencesTest, HourShiftIsZeroUntilStored)
{
    EXPECT_EQ(m_preferences->hourShift(), 0);
    m_preferences->setInt(4, MainAppPreferences::kHourShiftKey);
    EXPECT_EQ(m_preferences->hourShift(), 4);
    m_preferences->setString("4", MainAppPreferences::kHourShiftKey);
    EXPECT_EQ(m_preferences->hourShift(), 0);
}

TEST_F(MainAppPreferencesTest, TheTwoStoresKeepTheirKeysApart)
{
    m_preferences->setInt(3, "runCount");
    EXPECT_EQ(m_preferences->getInt("runCount"), std::optional<long long>(3));
    EXPECT_EQ(HelperPreferences::sharedInstance()->getInt("runCount"), std::nullopt);
}

}

#include "frameworks/MoviraIntegrations/ResumableIntegrationSetup.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/ManualClock.h"
#include "kit/testing/TemporaryHome.h"

namespace {

class ResumableIntegrationSetupTest : public ::testing::Test {
protected:
    ResumableIntegrationSetupTest()
    {
        auto opened = PotentiallyMutableDatabase::open(m_home.root() / "Movira.sqlite");
        EXPECT_TRUE(opened.ok());
        m_db = opened.value();
    }

    kit::testing::ManualClock m_clock;
    kit::testing::TemporaryHome m_home;
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
};

TEST_F(ResumableIntegrationSetupTest, APendingSetUpIsTakenOverOnce)
{
    EXPECT_FALSE(ResumableIntegrationSetup::hasPendingResumableIntegration());
    auto nothing = ResumableIntegrationSetup::process(*m_db);
    ASSERT_TRUE(nothing.ok());
    EXPECT_EQ(nothing.value(), std::nullopt);

    ResumableIntegrationSetup::setPendingResumableIntegration(IntegrationDescriptor::Case::callHistory);
    EXPECT_TRUE(ResumableIntegrationSetup::hasPendingResumableIntegration());
    // Kept in the main program's settings, so that the next launch finds it.
    kit::UserDefaults::resetForTesting();
    EXPECT_TRUE(ResumableIntegrationSetup::hasPendingResumableIntegration());

    auto effect = ResumableIntegrationSetup::process(*m_db);
    ASSERT_TRUE(effect.ok());
    EXPECT_EQ(effect.value(), std::optional(ResumableIntegrationSetup::Effect { IntegrationDescriptor::Case::callHistory }));
    EXPECT_FALSE(ResumableIntegrationSetup::hasPendingResumableIntegration());
    auto again = ResumableIntegrationSetup::process(*m_db);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again.value(), std::nullopt);
}

TEST_F(ResumableIntegrationSetupTest, AStoredValueThatNamesNoKnownKindIsDroppedWithAnError)
{
    auto preferences = MainAppPreferences::sharedInstance();
    preferences->setString("com.example.Unknown", ResumableIntegrationSetup::kPendingIntegrationKey);
    auto unknown = ResumableIntegrationSetup::process(*m_db);
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().message.find("com.example.Unknown"), std::string::npos);
    EXPECT_FALSE(ResumableIntegrationSetup::hasPendingResumableIntegration());

    // A value of another type is no set-up, and it goes as well.
    preferences->setInt(4, ResumableIntegrationSetup::kPendingIntegrationKey);
    EXPECT_FALSE(ResumableIntegrationSetup::hasPendingResumableIntegration());
    auto other = ResumableIntegrationSetup::process(*m_db);
    ASSERT_TRUE(other.ok());
    EXPECT_EQ(other.value(), std::nullopt);
    EXPECT_TRUE(preferences->object(ResumableIntegrationSetup::kPendingIntegrationKey).isNone());
}

}

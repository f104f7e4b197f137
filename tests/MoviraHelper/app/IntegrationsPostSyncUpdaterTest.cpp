#include "MoviraHelper/app/IntegrationsPostSyncUpdater.h"

#include <gtest/gtest.h>

#include "TrackerTestSupport.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"
#include "frameworks/MoviraUI/ActivityWriter.h"
#include "kit/foundation/Paths.h"
#include "tests/frameworks/MoviraDatabase/SQLTestSupport.h"

using namespace tracker_testing;

namespace {

class IntegrationsPostSyncUpdaterTest : public ::testing::Test {
protected:
    IntegrationsPostSyncUpdaterTest()
    {
        EXPECT_TRUE(kit::Paths::ensureExists(kit::Paths::Folder::Data).ok());
        auto db = PotentiallyMutableDatabase::open(PotentiallyMutableDatabase::defaultPath());
        EXPECT_TRUE(db.ok());
        m_wrapper = DatabaseWrapper::create(db.value());
    }

    std::shared_ptr<IntegrationsPostSyncUpdater> installed() const
    {
        return std::dynamic_pointer_cast<IntegrationsPostSyncUpdater>(m_wrapper->activityWriter()->postSyncUpdater());
    }
    // What the writer hands on after a sync.
    kit::Result<kit::Value> runAfterSync()
    {
        std::optional<kit::Result<kit::Value>> outcome;
        m_wrapper->activityWriter()->runPostSyncUpdater([&](kit::Result<kit::Value> result) { outcome = std::move(result); });
        m_clock.runUntilIdle();
        EXPECT_TRUE(outcome);
        return outcome.value_or(kit::Error("no outcome"));
    }

    kit::testing::ManualClock m_clock;
    TrackerHome m_home;
    std::shared_ptr<DatabaseWrapper> m_wrapper;
};

TEST_F(IntegrationsPostSyncUpdaterTest, InstallsAnUpdaterOverTheWrappersDatabaseReplacingTheEarlierOne)
{
    setupPostSyncUpdater(*m_wrapper);
    auto first = installed();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->integrationsUpdater()->adapter()->db(), m_wrapper->db());
    setupPostSyncUpdater(*m_wrapper);
    ASSERT_TRUE(installed());
    EXPECT_NE(installed(), first);
}

TEST_F(IntegrationsPostSyncUpdaterTest, HandsTheUpdatersOutcomeOnUnchanged)
{
    setupPostSyncUpdater(*m_wrapper);
    auto const& adapter = installed()->integrationsUpdater()->adapter();
    IntegrationRecord record;
    record.descriptorIdentifier = "com.apple.CallHistory";
    record.displayTitle = "Call History";
    auto added = adapter->addIntegration(record);
    ASSERT_TRUE(added.ok());

    auto expected = IntegrationsUpdater(adapter).updateIntegrationsNow(std::nullopt);
    ASSERT_TRUE(expected.ok());
    auto outcome = runAfterSync();
    ASSERT_TRUE(outcome.ok());
    EXPECT_EQ(outcome.value(), expected.value());
}

TEST_F(IntegrationsPostSyncUpdaterTest, HandsTheUpdatersErrorOnUnchanged)
{
    setupPostSyncUpdater(*m_wrapper);
    auto other = sqltest::OtherConnection::open(m_wrapper->db()->path());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other->execute("ALTER TABLE integrations RENAME TO integrations_elsewhere").ok());
    auto expected = IntegrationsUpdater(installed()->integrationsUpdater()->adapter()).updateIntegrationsNow(std::nullopt);
    ASSERT_FALSE(expected.ok());
    auto outcome = runAfterSync();
    ASSERT_FALSE(outcome.ok());
    EXPECT_EQ(outcome.error().message, expected.error().message);
}

}

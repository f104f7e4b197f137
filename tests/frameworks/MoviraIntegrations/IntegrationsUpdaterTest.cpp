#include "frameworks/MoviraIntegrations/IntegrationsUpdater.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "frameworks/MoviraIntegrations/IntegrationService.h"
#include "frameworks/MoviraIntegrations/IntegrationServiceLocator.h"
#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class FakeService final : public IntegrationService {
public:
    FakeService(std::string kind, std::uint8_t permission, std::optional<std::string> failure = std::nullopt)
        : m_kind(std::move(kind)), m_permission(permission), m_failure(std::move(failure))
    {
    }
    std::string descriptorIdentifier() const override { return m_kind; }
    std::uint8_t permissionState() const override { return m_permission; }
    kit::Status update(IntegrationRecord const& integration, PotentiallyMutableDatabase&) override
    {
        updated.push_back(integration.identifier);
        if (m_failure)
            return kit::Error(*m_failure);
        return {};
    }
    std::vector<std::int64_t> updated;

private:
    std::string m_kind;
    std::uint8_t m_permission;
    std::optional<std::string> m_failure;
};

class IntegrationsUpdaterTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        adapter = std::make_shared<MoviraIntegrationsDatabaseAdapter>(db);
        updater = std::make_unique<IntegrationsUpdater>(adapter);
        updater->setServiceLocator(&locator);
    }
    std::int64_t add(std::string kind)
    {
        IntegrationRecord value;
        value.descriptorIdentifier = kind;
        value.displayTitle = kind;
        auto added = adapter->addIntegration(value);
        EXPECT_TRUE(added.ok());
        return added.ok() ? added->identifier : 0;
    }
    static std::vector<std::int64_t> ids(kit::Value const& result, char const* key)
    {
        std::vector<std::int64_t> list;
        for (auto const& value : *result[key].arrayPointer())
            list.push_back(*value.asInteger());
        return list;
    }

    IntegrationServiceLocator locator;
    std::shared_ptr<MoviraIntegrationsDatabaseAdapter> adapter;
    std::unique_ptr<IntegrationsUpdater> updater;
};

TEST_F(IntegrationsUpdaterTest, EachIntegrationGoesToTheServiceOfItsKind)
{
    auto working = std::make_shared<FakeService>("kind.working", IntegrationService::kPermissionGranted);
    auto failing = std::make_shared<FakeService>("kind.failing", IntegrationService::kPermissionGranted, "offline");
    auto forbidden = std::make_shared<FakeService>("kind.forbidden", IntegrationService::kPermissionMissing);
    for (auto const& service : { working, failing, forbidden })
        locator.registerService(service);
    auto a = add("kind.working");
    auto b = add("kind.failing");
    auto c = add("kind.forbidden");
    auto d = add("com.apple.CallHistory");

    std::optional<kit::Result<kit::Value>> result;
    updater->updateIntegrations(std::nullopt, [&](kit::Result<kit::Value> r) { result = std::move(r); });
    EXPECT_FALSE(result.has_value()) << "the update runs in the background";
    clock.runUntilIdle();
    ASSERT_TRUE(result.has_value());
    ASSERT_TRUE(result->ok()) << result->error().message;

    auto const& value = result->value();
    EXPECT_EQ(ids(value, IntegrationsUpdater::kUpdatedKey), (std::vector<std::int64_t> { a }));
    EXPECT_EQ(ids(value, IntegrationsUpdater::kFailedKey), (std::vector<std::int64_t> { b }));
    EXPECT_EQ(ids(value, IntegrationsUpdater::kPermissionMissingKey), (std::vector<std::int64_t> { c }));
    EXPECT_EQ(ids(value, IntegrationsUpdater::kUnavailableKey), (std::vector<std::int64_t> { d }));
    EXPECT_TRUE(ids(value, IntegrationsUpdater::kMissingKey).empty());
    EXPECT_TRUE(forbidden->updated.empty()) << "no service runs without its permission";

    auto stored = adapter->integrations();
    ASSERT_TRUE(stored.ok());
    std::map<std::int64_t, std::string> outcomes;
    for (auto const& integration : *stored)
        outcomes[integration.identifier] = integration.lastUpdateOutcome.value_or("");
    EXPECT_EQ(outcomes[a], "updated");
    EXPECT_EQ(outcomes[b], "failed: offline");
    EXPECT_EQ(outcomes[c], "permissionMissing");
    EXPECT_EQ(outcomes[d], "unavailable");
}

TEST_F(IntegrationsUpdaterTest, OnlyTheIntegrationsAskedForAreUpdated)
{
    auto service = std::make_shared<FakeService>("kind.working", IntegrationService::kPermissionGranted);
    locator.registerService(service);
    add("kind.working");
    auto wanted = add("kind.working");

    auto result = updater->updateIntegrationsNow(std::set<std::int64_t> { wanted, 999 });
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(service->updated, (std::vector<std::int64_t> { wanted }));
    EXPECT_EQ(ids(*result, IntegrationsUpdater::kMissingKey), (std::vector<std::int64_t> { 999 }));
}

TEST_F(IntegrationsUpdaterTest, IntegrationsThatCannotBeReadGiveAnError)
{
    // A table that is gone stands for any reason the database cannot answer.
    auto other = sqltest::OtherConnection::open(db->path());
    ASSERT_TRUE(other.ok());
    ASSERT_TRUE(other->execute("ALTER TABLE integrations RENAME TO integrations_elsewhere").ok());
    std::optional<kit::Result<kit::Value>> result;
    updater->updateIntegrations(std::nullopt, [&](kit::Result<kit::Value> r) { result = std::move(r); });
    clock.runUntilIdle();
    ASSERT_TRUE(result.has_value());
    EXPECT_FALSE(result->ok());
}

}

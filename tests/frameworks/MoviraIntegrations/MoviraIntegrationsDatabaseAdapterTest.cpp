#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/Integration.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

IntegrationRecord record(std::string kind, std::string title)
{
    IntegrationRecord value;
    value.descriptorIdentifier = std::move(kind);
    value.displayTitle = std::move(title);
    return value;
}

class MoviraIntegrationsDatabaseAdapterTest : public DatabaseTest { };

TEST_F(MoviraIntegrationsDatabaseAdapterTest, KeepsTheIntegrationsInTheDatabase)
{
    MoviraIntegrationsDatabaseAdapter adapter(db);
    auto none = adapter.integrations();
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());

    auto calls = adapter.addIntegration(record("com.apple.CallHistory", "Calls"));
    auto reminders = adapter.addIntegration(record("com.apple.Reminders", "Reminders"));
    ASSERT_TRUE(calls.ok() && reminders.ok());
    EXPECT_NE(calls->identifier, reminders->identifier);
    ASSERT_TRUE(adapter.recordUpdate(calls->identifier, at(60), "unavailable").ok());
    ASSERT_TRUE(adapter.removeIntegration(reminders->identifier).ok());
    ASSERT_TRUE(adapter.recordUpdate(reminders->identifier, at(90), "updated").ok());

    // Another program's handle on the same file.
    auto other = PotentiallyMutableDatabase::open(db->path());
    ASSERT_TRUE(other.ok());
    MoviraIntegrationsDatabaseAdapter reopened(*other);
    auto stored = reopened.integrations();
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0].displayTitle, "Calls");
    EXPECT_EQ((*stored)[0].lastUpdateDate, at(60));
    EXPECT_EQ((*stored)[0].lastUpdateOutcome, "unavailable");

    auto removed = Integration::fetchAll(*db, Integration::Deleted::include);
    ASSERT_TRUE(removed.ok());
    ASSERT_EQ(removed->size(), 2u);
    EXPECT_TRUE((*removed)[1].deletedDate.has_value()) << "a removed integration is kept, marked deleted";
    EXPECT_FALSE((*removed)[1].lastUpdateDate.has_value()) << "an update of a removed one changes nothing";

    auto later = reopened.addIntegration(record("com.apple.Reminders", "Reminders again"));
    ASSERT_TRUE(later.ok());
    EXPECT_GT(later->identifier, reminders->identifier) << "identifiers are never given out twice";
}

TEST_F(MoviraIntegrationsDatabaseAdapterTest, AKindThisVersionDoesNotKnowIsKeptAsItIs)
{
    MoviraIntegrationsDatabaseAdapter adapter(db);
    auto added = adapter.addIntegration(record("com.example.Later", "From a later version"));
    ASSERT_TRUE(added.ok());
    auto stored = Integration::fetchAll(*db);
    ASSERT_TRUE(stored.ok());
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0].descriptorIdentifier, "com.example.Later");
    EXPECT_EQ((*stored)[0].uniquenessKey, "com.example.Later");
    EXPECT_FALSE((*stored)[0].descriptor().has_value());

    EXPECT_FALSE(adapter.addIntegration(record("", "No kind")).ok());
}

}

#include "frameworks/MoviraIntegrations/MoviraIntegrationsDatabaseAdapter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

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

TEST_F(MoviraIntegrationsDatabaseAdapterTest, KeepsTheIntegrationsBesideTheDatabase)
{
    MoviraIntegrationsDatabaseAdapter adapter(db);
    EXPECT_EQ(adapter.filePath(), db->path().parent_path() / MoviraIntegrationsDatabaseAdapter::kFileName);
    auto none = adapter.integrations();
    ASSERT_TRUE(none.ok());
    EXPECT_TRUE(none->empty());

    auto calls = adapter.addIntegration(record("com.apple.CallHistory", "Calls"));
    auto reminders = adapter.addIntegration(record("com.apple.Reminders", "Reminders"));
    ASSERT_TRUE(calls.ok() && reminders.ok());
    EXPECT_NE(calls->identifier, reminders->identifier);
    ASSERT_TRUE(adapter.recordUpdate(calls->identifier, at(60), "unavailable").ok());
    ASSERT_TRUE(adapter.removeIntegration(reminders->identifier).ok());

    MoviraIntegrationsDatabaseAdapter reopened(db->path());
    auto stored = reopened.integrations();
    ASSERT_TRUE(stored.ok()) << stored.error().message;
    ASSERT_EQ(stored->size(), 1u);
    EXPECT_EQ((*stored)[0].displayTitle, "Calls");
    EXPECT_EQ((*stored)[0].lastUpdateDate, at(60));
    EXPECT_EQ((*stored)[0].lastUpdateOutcome, "unavailable");

    auto later = reopened.addIntegration(record("com.apple.Reminders", "Reminders again"));
    ASSERT_TRUE(later.ok());
    EXPECT_GT(later->identifier, reminders->identifier) << "identifiers are never given out twice";
}

TEST_F(MoviraIntegrationsDatabaseAdapterTest, TwoProgramsKeepEachOthersIntegrations)
{
    MoviraIntegrationsDatabaseAdapter tracker(db->path());
    MoviraIntegrationsDatabaseAdapter mainProgram(db->path());
    ASSERT_TRUE(tracker.addIntegration(record("com.apple.CallHistory", "Calls")).ok());
    ASSERT_TRUE(mainProgram.addIntegration(record("com.apple.Reminders", "Reminders")).ok());
    auto stored = tracker.integrations();
    ASSERT_TRUE(stored.ok());
    EXPECT_EQ(stored->size(), 2u);
}

TEST_F(MoviraIntegrationsDatabaseAdapterTest, AFileThatCannotBeReadIsNeitherTakenForEmptyNorOverwritten)
{
    MoviraIntegrationsDatabaseAdapter adapter(db);
    struct Case {
        char const* name;
        std::string text;
    };
    Case const cases[] = {
        { "not JSON", "{ this is not" },
        { "a newer format", R"({"formatVersion": 2, "integrations": []})" },
        { "a record without a kind", R"({"formatVersion": 1, "integrations": [{"identifier": 1}]})" },
        { "integrations that are no list", R"({"formatVersion": 1, "integrations": {}})" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(adapter.filePath(), std::ios::trunc) << c.text;
        EXPECT_FALSE(adapter.integrations().ok());
        EXPECT_FALSE(adapter.addIntegration(record("com.apple.CallHistory", "Calls")).ok());
        std::ifstream file(adapter.filePath());
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()), c.text);
    }
}

}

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

std::string contentsOf(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
}

std::vector<fs::path> setAsideFiles(fs::path const& file)
{
    std::vector<fs::path> found;
    for (auto const& entry : fs::directory_iterator(file.parent_path())) {
        if (entry.path().filename().string().starts_with(file.filename().string() + ".damaged-"))
            found.push_back(entry.path());
    }
    return found;
}

TEST_F(MoviraIntegrationsDatabaseAdapterTest, AFileOfANewerFormatIsNeitherTakenForEmptyNorOverwritten)
{
    MoviraIntegrationsDatabaseAdapter adapter(db);
    std::string const text = R"({"formatVersion": 2, "integrations": []})";
    std::ofstream(adapter.filePath(), std::ios::trunc) << text;
    EXPECT_FALSE(adapter.integrations().ok());
    EXPECT_FALSE(adapter.addIntegration(record("com.apple.CallHistory", "Calls")).ok());
    EXPECT_EQ(contentsOf(adapter.filePath()), text);
    EXPECT_TRUE(setAsideFiles(adapter.filePath()).empty());
}

TEST_F(MoviraIntegrationsDatabaseAdapterTest, ADamagedFileIsSetAsideWholeLoggedAndANewListStarted)
{
    struct Case {
        char const* name;
        std::string text;
    };
    Case const cases[] = {
        { "not JSON", "{ this is not" },
        { "a record without a kind", R"({"formatVersion": 1, "integrations": [{"identifier": 1}]})" },
        { "integrations that are no list", R"({"formatVersion": 1, "integrations": {}})" },
        { "not an object", "[1, 2]" },
    };
    for (bool writingFirst : { false, true }) {
        for (auto const& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (writingFirst ? ", found by a change" : ", found by a read"));
            MoviraIntegrationsDatabaseAdapter adapter(db);
            for (auto const& old : setAsideFiles(adapter.filePath()))
                fs::remove(old);
            std::ofstream(adapter.filePath(), std::ios::trunc) << c.text;

            testing::internal::CaptureStderr();
            if (writingFirst) {
                EXPECT_TRUE(adapter.addIntegration(record("com.apple.CallHistory", "Calls")).ok());
            } else {
                auto read = adapter.integrations();
                ASSERT_TRUE(read.ok()) << read.error().message;
                EXPECT_TRUE(read->empty());
            }
            auto log = testing::internal::GetCapturedStderr();

            auto aside = setAsideFiles(adapter.filePath());
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_EQ(contentsOf(aside.front()), c.text);
            EXPECT_NE(log.find("The integrations file " + adapter.filePath().string() + " is damaged"), std::string::npos) << log;
            EXPECT_NE(log.find(aside.front().string()), std::string::npos) << log;
            auto after = adapter.integrations();
            ASSERT_TRUE(after.ok());
            EXPECT_EQ(after->size(), writingFirst ? 1u : 0u);
        }
    }
}

}

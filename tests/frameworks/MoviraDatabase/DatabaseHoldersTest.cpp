#include "frameworks/MoviraDatabase/DatabaseHolders.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/AppActivity.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/ManualClock.h"
#include "tests/frameworks/MoviraDatabase/DatabaseTestSupport.h"

using namespace databasetest;

namespace {

class DatabaseHoldersTest : public DatabaseTest {
protected:
    // Counts the posts of each entity's change notification by this database.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        for (auto const* name : { AppActivity::kDidChangePropertiesNotification, TaskActivity::kDidChangePropertiesNotification,
                 Project::kDidChangePropertiesNotification, Filter::kDidChangePropertiesNotification }) {
            kit::NotificationCenter::defaultCenter()
                .addObserver(name, [this, name = std::string(name)](kit::Notification const&) { ++posts[name]; }, db.get())
                .disposedBy(observations);
        }
    }

    std::vector<std::string> projectTitles()
    {
        std::vector<std::string> titles;
        auto combined = db->holders().combinedProjectsHolder.value();
        if (!combined)
            return titles;
        for (auto const& [id, wrapper] : combined->wrappersByID())
            titles.push_back(wrapper.joinedTitleChain);
        return titles;
    }

    kit::testing::ManualClock clock;
    std::map<std::string, int> posts;
    kit::DisposeBag observations;
};

TEST_F(DatabaseHoldersTest, AMutationRefreshesTheHoldersAndPostsWhatItChanged)
{
    EXPECT_TRUE(projectTitles().empty());
    std::int64_t client = 0;
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertProject({ .title = "Client" });
        if (!inserted)
            return inserted.error();
        client = inserted->id;
        auto child = m.insertProject({ .title = "Website", .parentID = client });
        if (!child)
            return child.error();
        auto filter = m.insertFilter({ .title = "Mail" });
        if (!filter)
            return filter.error();
        return {};
    });
    EXPECT_TRUE(projectTitles().empty()) << "refreshed on the main queue after the mutation";
    clock.runUntilIdle();
    EXPECT_EQ(projectTitles(), (std::vector<std::string> { "Client", "Client › Website" }));
    EXPECT_EQ(posts[Project::kDidChangePropertiesNotification], 1);
    EXPECT_EQ(posts[Filter::kDidChangePropertiesNotification], 1);
    EXPECT_EQ(posts[AppActivity::kDidChangePropertiesNotification], 0);
    ASSERT_TRUE(db->holders().filtersHolder.value());
    EXPECT_EQ(db->holders().filtersHolder.value()->items().size(), 1u);
    auto privateList = db->holders().combinedProjectsHolder.value()->holder(std::nullopt);
    ASSERT_TRUE(privateList);
    ASSERT_EQ(privateList->byRuleListPosition().size(), 2u);
    EXPECT_EQ(privateList->byRuleListPosition()[0].projectID(), client);
}

TEST_F(DatabaseHoldersTest, ARowWrittenByTheOtherProgramReachesTheHoldersWithinOnePoll)
{
    auto application = makeApplication();
    db->holders();
    db->startObservingChangesByOtherPrograms(1.0);
    clock.runUntilIdle();
    posts.clear();

    auto other = sqltest::OtherConnection::open(db->path());
    ASSERT_TRUE(other.ok());
    // As the tracker writes an activity, and the main program a project, each in a transaction.
    ASSERT_TRUE(other->execute("INSERT INTO app_activities (start_date, end_date, application_id) VALUES (10, 20, ?1)", { application }).ok());
    ASSERT_TRUE(other->execute("INSERT INTO projects (title) VALUES ('From the other program')").ok());
    EXPECT_EQ(posts[AppActivity::kDidChangePropertiesNotification], 0);
    clock.advance(1.0);
    EXPECT_EQ(posts[AppActivity::kDidChangePropertiesNotification], 1);
    EXPECT_EQ(projectTitles(), (std::vector<std::string> { "From the other program" }));
    clock.advance(5.0);
    EXPECT_EQ(posts[AppActivity::kDidChangePropertiesNotification], 1) << "no change, no notification";

    // The database's own mutations are announced once, not again by the poll.
    mutateOrFail([&](DatabaseMutator& m) -> kit::Status {
        auto inserted = m.insertAppActivity({ .start = kit::Date(30), .end = kit::Date(40), .applicationID = application });
        if (!inserted)
            return inserted.error();
        return {};
    });
    clock.advance(3.0);
    EXPECT_EQ(posts[AppActivity::kDidChangePropertiesNotification], 2);
}

}

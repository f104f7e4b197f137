#include "frameworks/MoviraUI/SyncManager.h"

#include <gtest/gtest.h>

#include <thread>

#include "frameworks/MoviraDatabase/SyncAccount.h"
#include "frameworks/MoviraDatabase/SyncCoordinator.h"
#include "frameworks/MoviraUI/PostSyncUpdater.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

// Answers after the sync with a prepared result, and notes what was in the database then.
class CheckingUpdater final : public PostSyncUpdater {
public:
    CheckingUpdater(std::shared_ptr<PotentiallyMutableDatabase> db, kit::Result<kit::Value> answer)
        : m_db(std::move(db))
        , m_answer(std::move(answer))
    {
    }
    void updateAfterSync(Completion completion) override
    {
        auto stored = AppActivity::fetchInRange(*m_db, kit::Date::distantPast(), kit::Date::distantFuture());
        activitiesWhenRun.push_back(stored.ok() ? stored->size() : 0);
        completion(m_answer);
    }
    std::vector<std::size_t> activitiesWhenRun;

private:
    std::shared_ptr<PotentiallyMutableDatabase> m_db;
    kit::Result<kit::Value> m_answer;
};

class SyncManagerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        updater = std::make_shared<CheckingUpdater>(db, kit::Value(true));
        writer->setPostSyncUpdater(updater);
    }

    std::shared_ptr<SyncManager> syncManager() { return wrapper->syncManager(); }

    std::vector<std::string> order;
    NotificationRecorder started { SyncManager::kSyncStartedNotification, [this](auto const&) { order.push_back("started"); } };
    NotificationRecorder finished { SyncManager::kSyncFinishedNotification, [this](auto const&) { order.push_back("finished"); } };
    NotificationRecorder reloads { HelperHelper::kFullStateReloadNotification, [this](auto const&) { order.push_back("reload"); } };
    std::shared_ptr<CheckingUpdater> updater;
};

TEST_F(SyncManagerTest, ARequestSyncsAfterItsDelayWritingFirstAndPostingWhatASyncPosts)
{
    writer->recordActivity(*makeActivity({}), kit::Date::now());
    clock.advance(1);
    writer->recordActivity(*makeActivity({}), kit::Date::now());

    syncManager()->dispatchSyncRequestWithDelay(0.1);
    clock.advance(0.05);
    EXPECT_TRUE(order.empty());
    clock.advance(0.1);
    EXPECT_EQ(order, (std::vector<std::string> { "started", "finished", "reload" }));
    EXPECT_EQ(updater->activitiesWhenRun, (std::vector<std::size_t> { 1 })) << "the updater runs once the writer has flushed";
    ASSERT_TRUE(syncManager()->lastSyncDate());
    EXPECT_NEAR(syncManager()->lastSyncDate()->timeIntervalSince(start), 1.1, 1e-6);
    EXPECT_FALSE(syncManager()->lastSyncError());
    EXPECT_FALSE(finished.posts()[0].userInfo[SyncManager::kErrorKey].asText());
}

TEST_F(SyncManagerTest, RequestsWaitingTogetherMakeOneSyncAtTheEarliestTime)
{
    syncManager()->dispatchSyncRequestWithDelay(5);
    syncManager()->dispatchSyncRequestWithDelay(1);
    syncManager()->dispatchSyncRequestWithDelay(3);
    clock.advance(1);
    EXPECT_EQ(finished.count(), 1u);
    clock.advance(10);
    EXPECT_EQ(finished.count(), 1u);
}

TEST_F(SyncManagerTest, ARequestFromAnotherThreadSyncsOnTheMainThread)
{
    std::thread other([manager = syncManager()] { manager->dispatchSyncRequestWithDelay(0.1); });
    other.join();
    clock.advance(0.2);
    EXPECT_EQ(finished.count(), 1u);
}

TEST_F(SyncManagerTest, ARequestDuringASyncRunsOnceItEnds)
{
    int completions = 0;
    syncManager()->syncNow([&](kit::Status const&) { ++completions; });
    EXPECT_TRUE(syncManager()->isSyncing());
    syncManager()->syncNow([&](kit::Status const&) { ++completions; });
    clock.runUntilIdle();
    EXPECT_EQ(started.count(), 2u);
    EXPECT_EQ(finished.count(), 2u);
    EXPECT_EQ(completions, 2);
    EXPECT_FALSE(syncManager()->isSyncing());
}

TEST_F(SyncManagerTest, TheUpdatersErrorEndsTheSyncAndReachesTheCompletion)
{
    writer->setPostSyncUpdater(std::make_shared<CheckingUpdater>(db, kit::Error("no integrations server")));
    std::optional<kit::Status> result;
    syncManager()->syncNow([&](kit::Status const& status) { result = status; });
    clock.runUntilIdle();
    ASSERT_TRUE(result && !result->ok());
    EXPECT_EQ(result->error().message, "no integrations server");
    EXPECT_EQ(syncManager()->lastSyncError(), "no integrations server");
    EXPECT_EQ(finished.posts()[0].userInfo[SyncManager::kErrorKey].asText(), "no integrations server");
}

TEST_F(SyncManagerTest, TheSharedWrappersCoordinatorStartsSignedOutAndSignsInThroughTheSignInPage)
{
    auto coordinator = DatabaseWrapper::sharedInstance()->syncManager()->syncCoordinator();
    ASSERT_TRUE(coordinator);
    EXPECT_EQ(coordinator, syncManager()->syncCoordinator()) << "one coordinator for the life of the manager";
    EXPECT_EQ(*coordinator->getAvailability(), SyncCoordinator::Availability::notLoggedIn);
    NotificationRecorder loggedIn(SyncAccount::kDidLogInNotification);
    ASSERT_TRUE(coordinator->logIn("ann@example.com").ok());
    EXPECT_EQ(*coordinator->getAvailability(), SyncCoordinator::Availability::available);
    EXPECT_EQ(loggedIn.count(), 1u);
}

}

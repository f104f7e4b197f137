#include "frameworks/MoviraUI/StatusItemInfoProvider.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/SyncAccount.h"
#include "frameworks/MoviraDatabase/SyncCoordinator.h"
#include "frameworks/MoviraUI/PostSyncUpdater.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "frameworks/MoviraUI/StatusItemPresenter.h"
#include "frameworks/MoviraUI/SyncManager.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/StatusBar.h"
#include "kit/ui/StatusBarButton.h"
#include "kit/ui/StatusItem.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

TEST(StatusItemInfoProviderScoreTest, WeighsTheTimeInProjectsByTheirScores)
{
    auto activity = [](double length, std::optional<std::int64_t> project) {
        AppActivity value;
        value.start = kit::Date(0);
        value.end = kit::Date(length);
        value.projectID = project;
        return value;
    };
    std::map<std::int64_t, double> const scores { { 1, 1.0 }, { 2, -1.0 }, { 3, 0.5 } };
    struct Case {
        char const* name;
        std::vector<AppActivity> activities;
        std::optional<double> expected;
    };
    Case const cases[] = {
        { "nothing recorded", {}, std::nullopt },
        { "no time in projects", { activity(600, std::nullopt) }, std::nullopt },
        { "all productive", { activity(600, 1) }, 1.0 },
        { "time weighs, not the number of activities", { activity(900, 1), activity(300, 2) }, 0.5 },
        { "time outside projects does not count", { activity(600, 3), activity(6000, std::nullopt) }, 0.5 },
        { "a project that no longer exists does not count", { activity(600, 3), activity(600, 99) }, 0.5 },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StatusItemInfoProvider::productivityScore(c.activities, scores), c.expected);
    }
}

// The tracker's application delegate as the provider sees it.
class FakePresenter final : public StatusItemPresenter {
public:
    void updateStatusItemProperties() override
    {
        ++redraws;
        StatusItemInfoProvider::sharedInstance()->updateStatusItem(statusItem, productivityItem, taskItem);
    }
    void updateSyncStatusItemWithTitle(std::optional<std::string> const& title) override { syncTitles.push_back(title); }

    std::shared_ptr<kit::StatusItem> statusItem = kit::StatusBar::system()->statusItemWithLength(kit::StatusBar::kVariableLength);
    std::shared_ptr<kit::MenuItem> productivityItem = kit::MenuItem::make("Productivity");
    std::shared_ptr<kit::MenuItem> taskItem = kit::MenuItem::make("Task");
    int redraws = 0;
    std::vector<std::optional<std::string>> syncTitles;
};

class StatusItemInfoProviderTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        StatusItemInfoProvider::resetSharedInstanceForTesting();
        manager = OngoingTaskActivityManager::create(db, OngoingTaskActivityManager::Mode::tracker);
        writer->setOngoingTaskActivityManager(manager);
        provider = StatusItemInfoProvider::sharedInstance();
        provider->setPresenter(presenter);
    }
    void TearDown() override
    {
        StatusItemInfoProvider::resetSharedInstanceForTesting();
        DatabaseTest::TearDown();
    }

    std::int64_t project(std::string title, double score, std::optional<std::string> color)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertProject({ .title = title, .color = color, .productivityScore = score });
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            return {};
        });
        EXPECT_TRUE(status.ok());
        return id;
    }
    void startTimer(std::optional<std::string> title, std::optional<std::int64_t> projectID)
    {
        TaskActivityDescriptor descriptor;
        descriptor.start = kit::Date::now();
        descriptor.title = std::move(title);
        descriptor.projectID = projectID;
        ASSERT_TRUE(manager->startTaskActivity(descriptor).ok());
    }

    kit::testing::UIEnvironment ui;
    std::shared_ptr<OngoingTaskActivityManager> manager;
    std::shared_ptr<StatusItemInfoProvider> provider;
    std::shared_ptr<FakePresenter> presenter = std::make_shared<FakePresenter>();
};

TEST_F(StatusItemInfoProviderTest, WithoutATimerTheItemShowsOnlyItsIcon)
{
    presenter->updateStatusItemProperties();
    auto const& button = presenter->statusItem->button();
    EXPECT_EQ(button->title(), "");
    ASSERT_TRUE(button->image().has_value());
    EXPECT_EQ(button->image()->name(), StatusItemInfoProvider::kIdleImageName);
    EXPECT_TRUE(button->image()->isTemplate());
    EXPECT_EQ(presenter->taskItem->title(), "No Timer Running");
    EXPECT_EQ(presenter->productivityItem->title(), "Productivity Score: –");
}

TEST_F(StatusItemInfoProviderTest, ARunningTimerShowsItsTimeTitleAndProjectColour)
{
    auto projectID = project("Client A", 0.5, "#FF8800");
    startTimer("Writing", projectID);
    clock.advance(12 * 60 + 5);
    setColorStatusItemForCurrentTaskProject(*HelperPreferences::sharedInstance(), true);

    auto status = provider->currentStatus(kit::Date::now());
    EXPECT_EQ(status.statusItemTitle, "0:12");
    EXPECT_EQ(status.statusItemTitleColor, "#FF8800");
    EXPECT_EQ(status.statusItemImage.name(), StatusItemInfoProvider::kRunningImageName);
    EXPECT_EQ(status.taskInfoTitle, "Timer: Writing (0:12)");

    provider->setStatusItemHighlighted(true);
    EXPECT_FALSE(provider->currentStatus(kit::Date::now()).statusItemTitleColor.has_value()) << "the open menu draws its own colour";
    provider->setStatusItemHighlighted(false);
    setColorStatusItemForCurrentTaskProject(*HelperPreferences::sharedInstance(), false);
    EXPECT_FALSE(provider->currentStatus(kit::Date::now()).statusItemTitleColor.has_value());
}

TEST_F(StatusItemInfoProviderTest, ATimerWithoutTitleIsNamedAfterItsProject)
{
    auto projectID = project("Client A", 0, std::nullopt);
    startTimer(std::nullopt, projectID);
    EXPECT_EQ(provider->currentStatus(kit::Date::now()).taskInfoTitle, "Timer: Client A (0:00)");
    manager->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);
    startTimer(std::nullopt, std::nullopt);
    EXPECT_EQ(provider->currentStatus(kit::Date::now()).taskInfoTitle, "Timer running (0:00)");
}

TEST_F(StatusItemInfoProviderTest, TodaysProductivityComesFromTheActivitiesInProjects)
{
    auto focused = project("Focus", 1.0, std::nullopt);
    auto distracted = project("Social", -1.0, std::nullopt);
    executeElsewhere("INSERT INTO applications (bundle_identifier) VALUES ('com.apple.Safari');");
    auto insert = [&](double from, double to, std::int64_t projectID) {
        executeElsewhere(fmt::format("INSERT INTO app_activities (start_date, end_date, application_id, project_id) "
                                     "VALUES ({}, {}, 1, {});",
            at(from).timeIntervalSince1970(), at(to).timeIntervalSince1970(), projectID));
    };
    insert(0, 2700, focused);
    insert(2700, 3600, distracted);
    clock.advance(3600);
    EXPECT_EQ(provider->currentStatus(kit::Date::now()).productivityScoreTitle, "Productivity Score: 75%");
}

TEST_F(StatusItemInfoProviderTest, RequestsAreAnsweredByOneRedraw)
{
    int completions = 0;
    provider->dispatchStatusUpdateRequest([&] { ++completions; });
    provider->dispatchStatusUpdateRequest([&] { ++completions; });
    provider->dispatchStatusUpdateRequest();
    EXPECT_EQ(presenter->redraws, 0) << "a request is answered later, on the main queue";
    clock.runUntilIdle();
    EXPECT_EQ(presenter->redraws, 1);
    EXPECT_EQ(completions, 2);
}

TEST_F(StatusItemInfoProviderTest, TheItemIsRedrawnWhenTheTimerChangesAndEachMinuteWhileItRuns)
{
    startTimer("Writing", std::nullopt);
    clock.runUntilIdle();
    EXPECT_EQ(presenter->redraws, 1) << "starting the timer asks for a redraw";
    EXPECT_EQ(presenter->statusItem->button()->title(), "0:00");

    clock.advance(59);
    EXPECT_EQ(presenter->redraws, 1);
    clock.advance(1);
    EXPECT_EQ(presenter->redraws, 2);
    EXPECT_EQ(presenter->statusItem->button()->title(), "0:01");
    clock.advance(60);
    EXPECT_EQ(presenter->redraws, 3);

    manager->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);
    clock.runUntilIdle();
    EXPECT_EQ(presenter->redraws, 4);
    EXPECT_EQ(presenter->statusItem->button()->title(), "");
    clock.advance(600);
    EXPECT_EQ(presenter->redraws, 4) << "no minute redraws without a timer";
}

TEST_F(StatusItemInfoProviderTest, TheSyncLineTellsTheLastSync)
{
    auto item = kit::MenuItem::make("Sync Status");
    provider->prepareSyncStatusMenuItem(item);
    EXPECT_EQ(item->title(), "Not synced yet");
    ASSERT_EQ(presenter->syncTitles.size(), 1u);
    EXPECT_EQ(presenter->syncTitles[0], "Not synced yet");

    wrapper->syncManager()->syncNow();
    clock.runUntilIdle();
    provider->prepareSyncStatusMenuItem(nullptr);
    ASSERT_EQ(presenter->syncTitles.size(), 2u);
    EXPECT_TRUE(presenter->syncTitles[1]->starts_with("Last synced at ")) << *presenter->syncTitles[1];
}

class AnsweringUpdater final : public PostSyncUpdater {
public:
    explicit AnsweringUpdater(kit::Result<kit::Value> answer) : m_answer(std::move(answer)) { }
    void updateAfterSync(Completion completion) override { completion(m_answer); }

private:
    kit::Result<kit::Value> m_answer;
};

TEST_F(StatusItemInfoProviderTest, TheSyncDescriptionFollowsTheAccountAndTheLastSuccessfulSync)
{
    using State = StatusItemInfoProvider::SyncState;
    using Last = StatusItemInfoProvider::LastSuccessfulSync;
    std::vector<std::optional<std::string>> answers;
    auto ask = [&](std::optional<State> state, Last last) {
        answers.clear();
        provider->getSyncStatusDescription(state, last, [&](std::optional<std::string> text) {
            EXPECT_TRUE(kit::isMainThread());
            answers.push_back(std::move(text));
        });
        EXPECT_TRUE(answers.empty()) << "the answer comes later, from the main queue";
        clock.runUntilIdle();
        EXPECT_EQ(answers.size(), 1u) << "one answer";
        return answers.empty() ? std::optional<std::string>("(no answer)") : answers.front();
    };
    auto coordinator = wrapper->syncManager()->syncCoordinator();
    EXPECT_EQ(ask(std::nullopt, Last::included), std::nullopt) << "nobody signed in";
    ASSERT_TRUE(coordinator->logIn("ann@example.com").ok());
    clock.runUntilIdle();
    EXPECT_EQ(ask(std::nullopt, Last::included), "Not synced yet") << "signed in, never synced";
    EXPECT_EQ(ask(std::nullopt, Last::omitted), "Not synced yet");
    EXPECT_EQ(ask(State::failed, Last::included), "The last sync failed.\nNo sync has succeeded yet.");

    writer->setPostSyncUpdater(std::make_shared<AnsweringUpdater>(kit::Value(true)));
    wrapper->syncManager()->syncNow();
    clock.runUntilIdle();
    auto synced = ask(std::nullopt, Last::included);
    ASSERT_TRUE(synced);
    EXPECT_TRUE(synced->starts_with("Last successful sync: ")) << *synced;
    EXPECT_EQ(ask(std::nullopt, Last::omitted), "Up to date.");

    // Two hours later a sync fails: the success it names is still the earlier one.
    clock.advance(2 * 3600);
    writer->setPostSyncUpdater(std::make_shared<AnsweringUpdater>(kit::Error("no integrations server")));
    wrapper->syncManager()->syncNow();
    clock.runUntilIdle();
    EXPECT_EQ(ask(std::nullopt, Last::included), "Sync failed: no integrations server\n" + *synced);
    EXPECT_EQ(ask(std::nullopt, Last::omitted), "Sync failed: no integrations server");
    EXPECT_EQ(ask(State::syncing, Last::included), "Syncing…\n" + *synced) << "a state given is described as it is";

    ASSERT_TRUE(coordinator->syncAccount()->logIn("ann@example.com", kit::Date::now().addingTimeInterval(-60)).ok());
    clock.runUntilIdle();
    EXPECT_EQ(ask(std::nullopt, Last::omitted), "Your sync access has ended.");

    DatabaseWrapper::setSharedInstance(nullptr);
    EXPECT_EQ(ask(State::upToDate, Last::included), std::nullopt) << "no database, no sync";
    DatabaseWrapper::setSharedInstance(wrapper);
}

}

#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/UserNotificationCenter.h"
#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/HelperPreferencesExtensions.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManagerUpdatedNotification.h"
#include "frameworks/MoviraUI/StartTaskActivityNotification.h"
#include "frameworks/MoviraUI/StopOngoingActivityNotification.h"
#include "kit/testing/InstalledDesktop.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/TextField.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using Mode = OngoingTaskActivityManager::Mode;
using IncludeDeleted = TaskActivity::IncludeDeleted;

namespace {

// Records the running-timer updates posted on the distributed centre.
class UpdateRecorder {
public:
    UpdateRecorder()
    {
        kit::DistributedNotificationCenter::defaultCenter()
            .addObserver(OngoingTaskActivityManagerUpdatedNotification::kNotificationName,
                [this](kit::Notification const& n) { m_updates.push_back(*OngoingTaskActivityManagerUpdatedNotification::fromNotification(n)); })
            .disposedBy(m_disposeBag);
    }
    std::vector<OngoingTaskActivityManagerUpdatedNotification> const& updates() const { return m_updates; }

private:
    std::vector<OngoingTaskActivityManagerUpdatedNotification> m_updates;
    kit::DisposeBag m_disposeBag;
};

class OngoingTaskActivityManagerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        tracker = OngoingTaskActivityManager::create(db, Mode::tracker);
    }

    // The main program's side: a database connection of its own and a manager that only reads.
    std::shared_ptr<OngoingTaskActivityManager> makeObserver()
    {
        auto opened = PotentiallyMutableDatabase::open(db->path());
        EXPECT_TRUE(opened.ok());
        otherDatabase = *opened;
        return OngoingTaskActivityManager::create(otherDatabase, Mode::observer);
    }

    TaskActivityDescriptor timer(std::string title, std::optional<std::int64_t> projectID = std::nullopt)
    {
        TaskActivityDescriptor descriptor;
        descriptor.start = kit::Date::now().withoutFractionalSeconds();
        descriptor.title = std::move(title);
        descriptor.projectID = projectID;
        return descriptor;
    }

    std::int64_t project(std::string title)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto inserted = m.insertProject({ .title = title, .color = "#FF8800" });
            if (!inserted)
                return inserted.error();
            id = inserted->id;
            return {};
        });
        EXPECT_TRUE(status.ok());
        return id;
    }

    std::optional<TaskActivity> stored(std::int64_t id)
    {
        auto fetched = TaskActivity::fetch(*db, id, IncludeDeleted::Yes);
        EXPECT_TRUE(fetched.ok());
        return fetched.ok() ? *fetched : std::nullopt;
    }

    std::shared_ptr<OngoingTaskActivityManager> tracker;
    std::shared_ptr<PotentiallyMutableDatabase> otherDatabase;
};

TEST_F(OngoingTaskActivityManagerTest, ATimerStartedByTheTrackerIsSeenRunningThroughTheDistributedNotification)
{
    auto observer = makeObserver();
    UpdateRecorder recorder;
    auto projectID = project("Client A");
    EXPECT_FALSE(observer->hasRunningActivity());

    auto started = tracker->startTaskActivity(timer("Writing", projectID));
    ASSERT_TRUE(started.ok()) << started.error().message;

    ASSERT_EQ(recorder.updates().size(), 1u);
    EXPECT_EQ(recorder.updates()[0].runningTaskActivityID, started->id);
    ASSERT_TRUE(observer->hasRunningActivity());
    auto const& info = *observer->runningTaskActivityInfo();
    EXPECT_EQ(info.taskActivity.id, started->id);
    EXPECT_EQ(info.taskActivity.cachedTitle(), "Writing");
    ASSERT_TRUE(info.project.has_value());
    EXPECT_EQ(info.project->title, "Client A");
    EXPECT_EQ(observer->latestRunningActivity()->id, started->id);

    clock.advance(125);
    EXPECT_EQ(tracker->runningDuration(kit::Date::now()), 125);
}

TEST_F(OngoingTaskActivityManagerTest, TheStopRequestOfTheMainProgramStopsTheTimer)
{
    auto observer = makeObserver();
    auto started = tracker->startTaskActivity(timer("Review"));
    ASSERT_TRUE(started.ok());
    clock.advance(600);

    // The main program's stop button: its own manager sends the request.
    EXPECT_FALSE(observer->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Shown, OngoingTaskActivityManager::StopCause::Manual).has_value());

    EXPECT_FALSE(tracker->hasRunningActivity());
    EXPECT_FALSE(observer->hasRunningActivity()) << "the tracker's update reached the observer";
    auto entry = stored(started->id);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->duration(), 600);
    EXPECT_FALSE(HelperPreferences::sharedInstance()->getInt(OngoingTaskActivityManager::kRunningTaskActivityIDKey).has_value());
}

TEST_F(OngoingTaskActivityManagerTest, AStopNotificationPostedByAnyoneStopsTheTracker)
{
    auto started = tracker->startTaskActivity(timer("Review"));
    ASSERT_TRUE(started.ok());
    clock.advance(30);
    auto request = StopOngoingActivityNotification().makeNotification();
    ASSERT_TRUE(request.ok());
    kit::DistributedNotificationCenter::defaultCenter().post(*request);
    EXPECT_FALSE(tracker->hasRunningActivity());
    EXPECT_EQ(stored(started->id)->duration(), 30);
}

TEST_F(OngoingTaskActivityManagerTest, TheObserverWritesNothingAndFollowsTheTrackersStopAndStart)
{
    auto observer = makeObserver();
    auto started = tracker->startTaskActivity(timer("Review"));
    ASSERT_TRUE(started.ok());
    // The tracker is gone for a moment: the observer's stop only sends the request.
    tracker.reset();
    clock.advance(90);
    EXPECT_FALSE(observer->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Shown,
                             OngoingTaskActivityManager::StopCause::Manual)
                     .has_value());
    EXPECT_EQ(stored(started->id)->end, started->start) << "the observer did not stop the entry itself";
    EXPECT_TRUE(observer->hasRunningActivity());
    EXPECT_EQ(HelperPreferences::sharedInstance()->getInt(OngoingTaskActivityManager::kRunningTaskActivityIDKey), started->id);

    // Nor does it start a timer on a start request: only the tracker does.
    auto request = StartTaskActivityNotification { "Other", std::nullopt, std::nullopt }.makeNotification();
    ASSERT_TRUE(request.ok());
    kit::DistributedNotificationCenter::defaultCenter().post(*request);
    EXPECT_EQ(observer->runningTaskActivityInfo()->taskActivity.id, started->id);
    EXPECT_EQ(TaskActivity::fetchLatest(*db, IncludeDeleted::Yes)->value().id, started->id);
}

TEST_F(OngoingTaskActivityManagerTest, AStartRequestStartsTheTrackersTimerWithItsTitleNotesAndProject)
{
    auto observer = makeObserver();
    auto projectID = project("Client A");
    clock.advance(42);
    auto request = StartTaskActivityNotification { "Planning", "Sprint 4", projectID }.makeNotification();
    ASSERT_TRUE(request.ok());
    kit::DistributedNotificationCenter::defaultCenter().post(*request);

    ASSERT_TRUE(tracker->hasRunningActivity());
    auto const& running = tracker->runningTaskActivityInfo()->taskActivity;
    EXPECT_EQ(running.title, "Planning");
    EXPECT_EQ(running.notes, "Sprint 4");
    EXPECT_EQ(running.projectID, projectID);
    EXPECT_EQ(running.start, kit::Date::now().withoutFractionalSeconds()) << "the timer starts when the request arrives";
    ASSERT_TRUE(observer->hasRunningActivity());
    EXPECT_EQ(observer->runningTaskActivityInfo()->taskActivity.id, running.id);
    EXPECT_EQ(observer->runningTaskActivityInfo()->project->title, "Client A");
}

TEST_F(OngoingTaskActivityManagerTest, AStartRequestForAMissingProjectStartsNothingAndSaysSo)
{
    auto request = StartTaskActivityNotification { "Planning", std::nullopt, 987654 }.makeNotification();
    ASSERT_TRUE(request.ok());
    kit::DistributedNotificationCenter::defaultCenter().post(*request);
    EXPECT_FALSE(tracker->hasRunningActivity());
    EXPECT_FALSE(TaskActivity::fetchLatest(*db, IncludeDeleted::Yes)->has_value());
    EXPECT_FALSE(ErrorLogger::sharedInstance().presentedErrors().empty());
}

TEST_F(OngoingTaskActivityManagerTest, TheLocalStartRequestOnlyAsksForTheEditor)
{
    kit::NotificationCenter::defaultCenter().post(OngoingTaskActivityManager::kStartTaskRequestedNotification);
    kit::DistributedNotificationCenter::defaultCenter().post(
        kit::Notification { OngoingTaskActivityManager::kStartTaskRequestedNotification, nullptr, {}, {} });
    EXPECT_FALSE(tracker->hasRunningActivity());
    EXPECT_FALSE(TaskActivity::fetchLatest(*db, IncludeDeleted::Yes)->has_value());
}

TEST_F(OngoingTaskActivityManagerTest, StartingASecondTimerStopsTheFirstAtItsStart)
{
    auto first = tracker->startTaskActivity(timer("First"));
    ASSERT_TRUE(first.ok());
    clock.advance(900);
    auto second = tracker->startTaskActivity(timer("Second"));
    ASSERT_TRUE(second.ok());

    EXPECT_EQ(stored(first->id)->end, second->start);
    EXPECT_EQ(tracker->latestRunningActivity()->id, second->id);
}

TEST_F(OngoingTaskActivityManagerTest, TheTimerSurvivesARestartOfTheTracker)
{
    auto started = tracker->startTaskActivity(timer("Long task"));
    ASSERT_TRUE(started.ok());
    tracker.reset();
    kit::UserDefaults::resetForTesting();

    auto restarted = OngoingTaskActivityManager::create(db, Mode::tracker);
    ASSERT_TRUE(restarted->hasRunningActivity());
    EXPECT_EQ(restarted->latestRunningActivity()->id, started->id);
}

TEST_F(OngoingTaskActivityManagerTest, AnEntryThatWasStoppedOrDeletedElsewhereIsNotRunning)
{
    struct Case {
        char const* name;
        std::string change;
    };
    Case const cases[] = {
        { "given an end", "UPDATE time_entries SET end_date = end_date + 60 WHERE id = ?" },
        { "deleted", "UPDATE time_entries SET deleted_date = 1 WHERE id = ?" },
        { "removed", "DELETE FROM time_entries WHERE id = ?" },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto started = tracker->startTaskActivity(timer("Task"));
        ASSERT_TRUE(started.ok());
        auto sql = c.change;
        sql.replace(sql.find('?'), 1, std::to_string(started->id));
        executeElsewhere(sql);

        auto restarted = OngoingTaskActivityManager::create(db, Mode::tracker);
        EXPECT_FALSE(restarted->hasRunningActivity());
        EXPECT_FALSE(HelperPreferences::sharedInstance()->getInt(OngoingTaskActivityManager::kRunningTaskActivityIDKey).has_value())
            << "the stale name is tidied away";
        tracker->reload();
    }
}

TEST_F(OngoingTaskActivityManagerTest, StoppingWithANotificationTellsTheUser)
{
    kit::testing::InstalledDesktop desktop;
    struct Case {
        char const* name;
        OngoingTaskActivityManager::StopCause cause;
        std::string title;
    };
    Case const cases[] = { { "by hand", OngoingTaskActivityManager::StopCause::Manual, "Timer stopped" },
        { "while away", OngoingTaskActivityManager::StopCause::AutoStopped, "Timer stopped while you were away" } };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        kit::UserNotificationCenter::current().removeAllDeliveredNotifications();
        ASSERT_TRUE(tracker->startTaskActivity(timer("Design")).ok());
        clock.advance(3900);
        ASSERT_TRUE(tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Shown, c.cause).has_value());
        clock.runUntilIdle();
        auto delivered = kit::UserNotificationCenter::current().deliveredNotifications();
        ASSERT_EQ(delivered.size(), 1u);
        EXPECT_EQ(delivered[0].request.content.title, c.title);
        EXPECT_EQ(delivered[0].request.content.body, "Design (1h 5m)");
    }
    kit::UserNotificationCenter::current().removeAllDeliveredNotifications();
    ASSERT_TRUE(tracker->startTaskActivity(timer("Quiet")).ok());
    tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);
    clock.runUntilIdle();
    EXPECT_TRUE(kit::UserNotificationCenter::current().deliveredNotifications().empty());
}

TEST_F(OngoingTaskActivityManagerTest, StoppingWithoutATimerChangesNothing)
{
    UpdateRecorder recorder;
    EXPECT_FALSE(tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Shown, OngoingTaskActivityManager::StopCause::Manual).has_value());
    EXPECT_TRUE(recorder.updates().empty());
}

TEST_F(OngoingTaskActivityManagerTest, TheObserverCannotStartATimer)
{
    auto observer = makeObserver();
    EXPECT_FALSE(observer->startTaskActivity(timer("Nope")).ok());
    EXPECT_FALSE(tracker->hasRunningActivity());
}

TEST_F(OngoingTaskActivityManagerTest, TheEditItemFollowsTheRunningOrLatestEntry)
{
    auto item = kit::MenuItem::make("Edit", "editRunningOrLatestTask:");
    tracker->updateEditRunningOrLatestTaskMenuItem(*item);
    EXPECT_TRUE(item->isHidden()) << "nothing to edit yet";

    ASSERT_TRUE(tracker->startTaskActivity(timer("Task")).ok());
    tracker->updateEditRunningOrLatestTaskMenuItem(*item);
    EXPECT_EQ(item->title(), "Edit Running Timer…");
    EXPECT_FALSE(item->isHidden());

    clock.advance(60);
    tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);
    tracker->updateEditRunningOrLatestTaskMenuItem(*item);
    EXPECT_EQ(item->title(), "Edit Latest Time Entry…");
    EXPECT_FALSE(item->isHidden());
}

class OngoingTaskActivityManagerEditorTest : public OngoingTaskActivityManagerTest {
protected:
    kit::testing::UIEnvironment ui;
};

TEST_F(OngoingTaskActivityManagerEditorTest, TheStartEditorStartsATimerWithItsTitleAndProject)
{
    auto projectID = project("Client A");
    auto editor = tracker->showEditorToStartTaskActivity();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->headingLabel()->stringValue(), "Start Timer");
    EXPECT_TRUE(editor->startField()->isHidden());
    editor->titleField()->enterText("Planning");
    editor->setSelectedProjectID(projectID);
    clock.advance(5);
    ASSERT_TRUE(editor->save());

    ASSERT_TRUE(tracker->hasRunningActivity());
    auto const& running = tracker->runningTaskActivityInfo()->taskActivity;
    EXPECT_EQ(running.title, "Planning");
    EXPECT_EQ(running.projectID, projectID);
    EXPECT_EQ(running.start, kit::Date::now().withoutFractionalSeconds()) << "the timer starts when the user saves";
}

TEST_F(OngoingTaskActivityManagerEditorTest, TheStartEditorCanSuggestThePreviousProject)
{
    auto projectID = project("Client A");
    ASSERT_TRUE(tracker->startTaskActivity(timer("Before", projectID)).ok());
    clock.advance(60);
    tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);

    EXPECT_EQ(tracker->showEditorToStartTaskActivity()->selectedProjectID(), std::nullopt);
    setOngoingTaskActivityManagerSuggestPreviousProjectIDByDefault(*HelperPreferences::sharedInstance(), true);
    EXPECT_EQ(tracker->showEditorToStartTaskActivity()->selectedProjectID(), projectID);
}

TEST_F(OngoingTaskActivityManagerEditorTest, EditingTheRunningTimerKeepsItRunningAndTellsTheObserver)
{
    auto observer = makeObserver();
    auto started = tracker->startTaskActivity(timer("Draft"));
    ASSERT_TRUE(started.ok());
    clock.advance(120);

    auto editor = tracker->editRunningOrLatestTask();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->headingLabel()->stringValue(), "Edit Running Timer");
    EXPECT_TRUE(editor->endField()->isHidden());
    editor->titleField()->enterText("Final");
    ASSERT_TRUE(editor->save());

    ASSERT_TRUE(tracker->hasRunningActivity());
    EXPECT_EQ(tracker->runningTaskActivityInfo()->taskActivity.title, "Final");
    ASSERT_TRUE(observer->hasRunningActivity());
    EXPECT_EQ(observer->runningTaskActivityInfo()->taskActivity.title, "Final");
}

TEST_F(OngoingTaskActivityManagerEditorTest, EditingTheLatestEntryChangesItsSpan)
{
    auto started = tracker->startTaskActivity(timer("Done"));
    ASSERT_TRUE(started.ok());
    clock.advance(1800);
    tracker->stopRunningActivityWithShowNotification(OngoingTaskActivityManager::StopNotification::Hidden, OngoingTaskActivityManager::StopCause::Manual);

    auto editor = tracker->editRunningOrLatestTask();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->headingLabel()->stringValue(), "Edit Time Entry");
    editor->setEndDate(started->start.addingTimeInterval(900));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(stored(started->id)->duration(), 900);
}

}

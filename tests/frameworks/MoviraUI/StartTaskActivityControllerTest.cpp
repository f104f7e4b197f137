#include "frameworks/MoviraUI/StartTaskActivityController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/AddOrEditTaskActivityController.h"
#include "frameworks/MoviraUI/OngoingTaskActivityManager.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using IncludeDeleted = TaskActivity::IncludeDeleted;

namespace {

class StartTaskActivityControllerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        window = kit::Window::make({ 200, 200, 800, 600 });
        anchor = kit::View::make({ 100, 100, 200, 24 });
        window->contentView()->addSubview(anchor);
        window->makeKeyAndOrderFront();
    }

    std::shared_ptr<AddOrEditTaskActivityController> editorOf(std::shared_ptr<kit::Popover> const& popover)
    {
        return std::dynamic_pointer_cast<AddOrEditTaskActivityController>(popover->contentViewController());
    }

    std::shared_ptr<kit::Popover> present(std::optional<std::int64_t> projectID, std::optional<std::string> title)
    {
        return StartTaskActivityController::presentForSendingNotification(db, anchor->bounds(), anchor, kit::RectEdge::MaxY,
            projectID, std::move(title));
    }

    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::View> anchor;
};

TEST_F(StartTaskActivityControllerTest, StartAsksTheTrackerToStartTheTimerWithTheChosenValues)
{
    auto tracker = OngoingTaskActivityManager::create(db, OngoingTaskActivityManager::Mode::tracker);
    auto projectID = insertProject("Client A");
    auto popover = present(projectID, "Suggested");
    ASSERT_TRUE(popover);
    EXPECT_TRUE(popover->isShown());
    auto editor = editorOf(popover);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->purpose(), AddOrEditTaskActivityController::Purpose::startingTimer);
    EXPECT_EQ(editor->titleText(), "Suggested");
    EXPECT_EQ(editor->selectedProjectID(), projectID);

    editor->titleField()->enterText("Writing");
    editor->notesField()->enterText("Chapter 2");
    ASSERT_TRUE(editor->save());

    EXPECT_FALSE(popover->isShown());
    ASSERT_TRUE(tracker->hasRunningActivity());
    auto const& running = tracker->runningTaskActivityInfo()->taskActivity;
    EXPECT_EQ(running.title, "Writing");
    EXPECT_EQ(running.notes, "Chapter 2");
    EXPECT_EQ(running.projectID, projectID);
}

TEST_F(StartTaskActivityControllerTest, WithoutATrackerNothingIsWrittenAndCancelSendsNothing)
{
    std::vector<StartTaskActivityNotification> requests;
    kit::DisposeBag bag;
    kit::DistributedNotificationCenter::defaultCenter()
        .addObserver(StartTaskActivityNotification::kNotificationName,
            [&](kit::Notification const& n) { requests.push_back(*StartTaskActivityNotification::fromNotification(n)); })
        .disposedBy(bag);

    auto cancelled = present(std::nullopt, std::nullopt);
    ASSERT_TRUE(cancelled);
    editorOf(cancelled)->cancel();
    EXPECT_TRUE(requests.empty());

    auto popover = present(std::nullopt, "Call");
    ASSERT_TRUE(editorOf(popover)->save());
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0], (StartTaskActivityNotification { "Call", std::nullopt, std::nullopt }));
    EXPECT_FALSE(TaskActivity::fetchLatest(*db, IncludeDeleted::Yes)->has_value()) << "the main program owns no timer";
}

TEST_F(StartTaskActivityControllerTest, AViewOutsideAWindowShowsNothing)
{
    auto loose = kit::View::make({ 0, 0, 10, 10 });
    EXPECT_EQ(StartTaskActivityController::presentForSendingNotification(db, {}, loose, kit::RectEdge::MaxY, std::nullopt,
                  std::nullopt),
        nullptr);
    EXPECT_EQ(StartTaskActivityController::presentForSendingNotification(db, {}, nullptr, kit::RectEdge::MaxY, std::nullopt,
                  std::nullopt),
        nullptr);
}

}

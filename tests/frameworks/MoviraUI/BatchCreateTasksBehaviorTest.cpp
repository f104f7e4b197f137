#include "frameworks/MoviraUI/BatchCreateTasksBehavior.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraUI/BatchTaskSuggestionViewController.h"
#include "kit/foundation/UndoManager.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Window.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

namespace {

constexpr int kProposals = 20;

class BatchCreateTasksBehaviorTest : public movirauitest::DatabaseTest {
protected:
    // Twenty activities of two minutes, ten minutes apart: twenty proposals. `lastProject`
    // goes to the last one, so that its proposal carries it.
    BatchCreateTasksBehavior::AppActivities activities(std::optional<std::int64_t> lastProject = std::nullopt)
    {
        std::vector<AppActivityWithStrings> result;
        for (int index = 0; index < kProposals; ++index) {
            AppActivityWithStrings activity;
            activity.application.id = 1;
            activity.application.title = "Mail";
            activity.activity.start = at(600.0 * index);
            activity.activity.end = at(600.0 * index + 120);
            if (index == kProposals - 1)
                activity.activity.projectID = lastProject;
            result.push_back(activity);
        }
        return BatchCreateTasksBehavior::AppActivities::presorted(std::move(result));
    }
    DateRangeHolder range() const { return { at(0), at(86400) }; }

    std::size_t entryCount()
    {
        auto entries = TaskActivity::fetchInRange(*db, range().start, range().end, TaskActivity::IncludeDeleted::No);
        EXPECT_TRUE(entries.ok());
        return entries.ok() ? entries->size() : 0;
    }

    void createNow(BatchCreateTasksBehavior::AppActivities from, std::function<void(bool)> completion = {})
    {
        BatchCreateTasksBehavior::createTasks(db, std::move(from), range(), std::nullopt, true, queue, nullptr, std::move(completion));
    }

    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder responder;
    std::shared_ptr<kit::OperationQueue> queue = kit::OperationQueue::make("Data processing queue", kit::QualityOfService::UserInitiated);
};

TEST_F(BatchCreateTasksBehaviorTest, AtOnceTwentyProposalsBecomeTwentyEntriesInOneUndoableMutation)
{
    auto& undo = *db->undoManager();
    auto const stepsBefore = undo.undoCount();
    std::vector<bool> results;
    createNow(activities(), [&](bool created) { results.push_back(created); });
    EXPECT_EQ(entryCount(), 0u) << "written later, on the database's queue";
    clock.runUntilIdle();
    EXPECT_EQ(entryCount(), std::size_t(kProposals));
    EXPECT_EQ(results, (std::vector { true }));
    EXPECT_EQ(undo.undoCount(), stepsBefore + 1);
    undo.undo();
    EXPECT_EQ(entryCount(), 0u) << "one undo removes them all";
}

TEST_F(BatchCreateTasksBehaviorTest, OneRefusedEntryCreatesNone)
{
    // The last proposal names a project that does not exist, which the database refuses.
    std::vector<bool> results;
    createNow(activities(987654), [&](bool created) { results.push_back(created); });
    clock.runUntilIdle();
    EXPECT_EQ(entryCount(), 0u);
    EXPECT_EQ(results, (std::vector { false }));
}

TEST_F(BatchCreateTasksBehaviorTest, CancellingTheDataQueueMeanwhileChangesNothing)
{
    createNow(activities());
    queue->cancelAllOperations();
    clock.runUntilIdle();
    EXPECT_EQ(entryCount(), std::size_t(kProposals));
}

TEST_F(BatchCreateTasksBehaviorTest, TheSheetOffersTheProposalsAndCreatesThemOnlyWhenConfirmed)
{
    auto window = kit::Window::make({ 100, 100, 600, 400 });
    auto host = std::make_shared<kit::ViewController>();
    window->setContentViewController(host);
    auto sheet = [&]() -> std::shared_ptr<BatchTaskSuggestionViewController> {
        clock.runUntilIdle();
        if (host->presentedViewControllers().empty())
            return nullptr;
        return std::dynamic_pointer_cast<BatchTaskSuggestionViewController>(host->presentedViewControllers().back());
    };

    BatchCreateTasksBehavior::createTasks(db, activities(), range(), std::nullopt, false, queue, host);
    queue->cancelAllOperations();
    auto offered = sheet();
    ASSERT_TRUE(offered);
    EXPECT_EQ(offered->proposalLines().size(), std::size_t(kProposals));
    EXPECT_EQ(offered->proposalLines().front(), "Untitled (2 min)");
    EXPECT_DOUBLE_EQ(offered->preview().totalDuration, kProposals * 120.0);
    offered->cancelButton()->performClick();
    clock.runUntilIdle();
    EXPECT_EQ(entryCount(), 0u) << "cancelled";
    EXPECT_TRUE(host->presentedViewControllers().empty());

    BatchCreateTasksBehavior::createTasks(db, activities(), range(), std::nullopt, false, queue, host);
    offered = sheet();
    ASSERT_TRUE(offered);
    offered->createButton()->performClick();
    clock.runUntilIdle();
    EXPECT_EQ(entryCount(), std::size_t(kProposals));
    EXPECT_TRUE(host->presentedViewControllers().empty());
}

}

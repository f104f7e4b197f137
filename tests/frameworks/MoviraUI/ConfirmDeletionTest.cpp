#include "frameworks/MoviraUI/ConfirmDeletion.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/testing/ModalResponder.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Window.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;
using Kind = BatchDeletable::Kind;
using kit::testing::AlertAnswer;

namespace {

class ConfirmDeletionTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        window = kit::Window::make({ 200, 200, 800, 600 });
        window->makeKeyAndOrderFront();
    }

    std::int64_t insertEntry(std::optional<std::int64_t> projectID)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            auto entry = m.insertTaskActivity({ .start = at(0), .end = at(60), .title = "Call", .projectID = projectID });
            id = entry ? entry->id : 0;
            return entry ? kit::Status() : entry.error();
        });
        EXPECT_TRUE(status.ok());
        return id;
    }

    bool entryIsDeleted(std::int64_t id)
    {
        auto entry = TaskActivity::fetch(*db, id, TaskActivity::IncludeDeleted::Yes);
        EXPECT_TRUE(entry.ok() && entry->has_value());
        return entry.ok() && *entry && (*entry)->deletedDate.has_value();
    }

    bool projectExists(std::int64_t id)
    {
        auto project = Project::fetch(*db, id);
        return project.ok() && project->has_value();
    }

    kit::testing::UIEnvironment ui;
    kit::testing::ModalResponder responder;
    std::shared_ptr<kit::Window> window;
};

}

TEST_F(ConfirmDeletionTest, DeleteRemovesEveryRecordAfterTheQuestion)
{
    auto project = insertProject("Client");
    auto child = insertProject("Website", project);
    auto entry = insertEntry(std::nullopt);
    responder.answer(AlertAnswer::buttonTitled("Delete"));
    confirmDeletion(db, window, { { Kind::project, project }, { Kind::project, child }, { Kind::taskActivity, entry } });
    clock.runUntilIdle();

    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().messageText, "Delete 3 items?");
    EXPECT_EQ(responder.last().buttonTitles, (std::vector<std::string> { "Delete", "Cancel" }));
    EXPECT_NE(responder.last().informativeText.find("Subprojects"), std::string::npos);
    EXPECT_FALSE(projectExists(project));
    EXPECT_FALSE(projectExists(child));
    EXPECT_TRUE(entryIsDeleted(entry));
}

TEST_F(ConfirmDeletionTest, CancelDeletesNothing)
{
    auto project = insertProject("Client");
    responder.answer(AlertAnswer::buttonTitled("Cancel"));
    confirmDeletion(db, window, { { Kind::project, project } });
    clock.runUntilIdle();
    ASSERT_EQ(responder.count(), 1u);
    EXPECT_EQ(responder.last().messageText, "Delete the project “Client”?");
    EXPECT_TRUE(projectExists(project));
}

TEST_F(ConfirmDeletionTest, ATeamsRefusalIsPresentedAndDeletesNothing)
{
    std::int64_t teamProject = 0;
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto team = m.insertTeam("Studio");
        auto membership = m.insertTeamMembership(*team, "member");
        auto inserted = m.insertProject({ .title = "Client", .membershipID = *membership });
        teamProject = inserted ? inserted->id : 0;
        return inserted ? kit::Status() : inserted.error();
    });
    ASSERT_TRUE(status.ok());
    auto ownEntry = insertEntry(std::nullopt);
    responder.answer(AlertAnswer::buttonTitled("Delete"));
    confirmDeletion(db, window, { { Kind::taskActivity, ownEntry }, { Kind::project, teamProject } });
    clock.runUntilIdle();

    EXPECT_TRUE(projectExists(teamProject));
    EXPECT_FALSE(entryIsDeleted(ownEntry)) << "one refusal deletes nothing of the batch";
    auto presented = ErrorLogger::sharedInstance().presentedErrors();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].error.error.code, EntityMutation::kPermissionDeniedCode);
    EXPECT_NE(presented[0].error.error.message.find("Studio"), std::string::npos);
}

TEST_F(ConfirmDeletionTest, NothingToDeleteOrNoWindowAsksNothing)
{
    auto project = insertProject("Client");
    confirmDeletion(db, window, {});
    confirmDeletion(db, nullptr, { { Kind::project, project } });
    clock.runUntilIdle();
    EXPECT_EQ(responder.count(), 0u);
    EXPECT_TRUE(projectExists(project));
}

TEST_F(ConfirmDeletionTest, TheQuestionNamesWhatItDeletes)
{
    auto project = insertProject("Client");
    std::int64_t filter = 0;
    ASSERT_TRUE(db->mutate([&](DatabaseMutator& m) -> kit::Status {
                      auto inserted = m.insertFilter({ .title = "Mail" });
                      filter = inserted ? inserted->id : 0;
                      return {};
                  }).ok());
    struct Case {
        std::string name;
        std::vector<BatchDeletable> deletables;
        std::string message;
        bool warnsOfActivities;
    };
    std::vector<Case> const cases {
        { "one filter", { { Kind::filter, filter } }, "Delete the filter “Mail”?", false },
        { "one project given twice", { { Kind::project, project }, { Kind::project, project } }, "Delete the project “Client”?", false },
        { "one activity", { { Kind::appActivity, 7 } }, "Delete this item?", true },
        { "a gone project", { { Kind::project, project + 100 } }, "Delete this item?", false },
        { "two kinds", { { Kind::appActivity, 7 }, { Kind::taskActivity, 7 } }, "Delete 2 items?", true },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto question = deletionQuestion(*db, c.deletables);
        EXPECT_EQ(question.message, c.message);
        EXPECT_EQ(question.informativeText.find("cannot be brought back") != std::string::npos, c.warnsOfActivities);
    }
}

TEST_F(ConfirmDeletionTest, GroupingListRowsOfferTheirStoredProjectOrFilter)
{
    auto projectID = insertProject("Client");
    auto stored = Project::fetch(*db, projectID);
    ASSERT_TRUE(stored.ok() && stored->has_value());
    auto project = std::make_shared<ProjectGroupingListElement>(ProjectWrapper { **stored, "Client" });
    auto filter = std::make_shared<FilterGroupingListElement>(FilterWrapper { Filter { 9, "Mail" } });
    auto noProject = std::make_shared<ProjectGroupingListElement>(ProjectWrapper { std::nullopt, "No Project" });
    auto header = std::make_shared<VirtualGroupingListElement>(
        VirtualGroupingListElement::RepresentedGroup { VirtualGroupingListElement::RepresentedGroup::Kind::filters }, std::nullopt, "Filters");
    EXPECT_EQ(project->batchDeletable(), (BatchDeletable { Kind::project, projectID }));
    EXPECT_EQ(filter->batchDeletable(), (BatchDeletable { Kind::filter, 9 }));
    EXPECT_EQ(noProject->batchDeletable(), std::nullopt);
    EXPECT_EQ(header->batchDeletable(), std::nullopt);

    responder.answer(AlertAnswer::buttonTitled("Delete"));
    confirmDeletion(db, window, { *project->batchDeletable() });
    clock.runUntilIdle();
    EXPECT_FALSE(projectExists(projectID));
}

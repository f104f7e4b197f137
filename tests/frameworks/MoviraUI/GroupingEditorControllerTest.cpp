#include "frameworks/MoviraUI/GroupingEditorController.h"

#include <gtest/gtest.h>

#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/EntityMutation.h"
#include "frameworks/MoviraDatabase/ErrorLogger.h"
#include "kit/foundation/UndoManager.h"
#include "kit/testing/UIEnvironment.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/PopUpButton.h"
#include "kit/ui/Popover.h"
#include "kit/ui/TextField.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"
#include "tests/frameworks/MoviraUI/MoviraUITestSupport.h"

using namespace movirauitest;

namespace {

class GroupingEditorControllerTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        window = kit::Window::make({ 200, 200, 800, 600 });
        row = kit::View::make({ 0, 100, 300, 24 });
        window->contentView()->addSubview(row);
        window->makeKeyAndOrderFront();
        undo = db->undoManager();
    }

    Project stored(std::int64_t id)
    {
        auto project = Project::fetch(*db, id);
        EXPECT_TRUE(project.ok() && project->has_value());
        return project.ok() && *project ? **project : Project {};
    }

    // The editor of a freshly read project, shown beside the row.
    std::shared_ptr<GroupingEditorController> editProject(std::int64_t id)
    {
        popover = GroupingEditorController::edit(stored(id), db, row->bounds(), row);
        EXPECT_TRUE(popover && popover->isShown());
        return popover ? std::dynamic_pointer_cast<GroupingEditorController>(popover->contentViewController()) : nullptr;
    }

    // A project of a team in which the user has `role`.
    std::int64_t teamProject(std::string const& role)
    {
        std::int64_t id = 0;
        auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
            m.disableUndo();
            auto team = m.insertTeam("Studio");
            auto membership = m.insertTeamMembership(*team, role);
            auto project = m.insertProject({ .title = "Client", .membershipID = *membership });
            if (!project)
                return project.error();
            id = project->id;
            return {};
        });
        EXPECT_TRUE(status.ok());
        return id;
    }

    kit::testing::UIEnvironment ui;
    std::shared_ptr<kit::Window> window;
    std::shared_ptr<kit::View> row;
    std::shared_ptr<kit::Popover> popover;
    std::shared_ptr<kit::UndoManager> undo;
};

}

TEST_F(GroupingEditorControllerTest, SaveWritesEveryChangedFieldInOneStepAndCloses)
{
    auto id = insertProject("Client");
    auto editor = editProject(id);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->titleField()->stringValue(), "Client");
    EXPECT_EQ(editor->colorField()->stringValue(), "");
    EXPECT_FALSE(editor->colorField()->isHidden());
    EXPECT_EQ(editor->selectedProductivityScore(), 0);

    editor->titleField()->enterText("Client A");
    editor->colorField()->enterText("#3478F6");
    editor->productivityPopUpButton()->chooseItem(0);
    editor->ruleField()->enterText(R"(windowTitle CONTAINS "invoice")");
    EXPECT_EQ(editor->ruleErrorLabel()->stringValue(), "");
    auto undosBefore = undo->undoCount();
    editor->saveButton()->performClick();

    auto project = stored(id);
    EXPECT_EQ(project.title, "Client A");
    EXPECT_EQ(project.color, "#3478F6");
    EXPECT_EQ(project.productivityScore, 1);
    EXPECT_EQ(project.predicate, R"(windowTitle CONTAINS "invoice")");
    EXPECT_EQ(undo->undoCount(), undosBefore + 1) << "one mutation, one undo step";
    EXPECT_FALSE(popover->isShown());
}

TEST_F(GroupingEditorControllerTest, CancelWritesNothing)
{
    auto id = insertProject("Client");
    auto before = stored(id);
    auto editor = editProject(id);
    ASSERT_TRUE(editor);
    editor->titleField()->enterText("Other");
    editor->colorField()->enterText("#000000");
    editor->productivityPopUpButton()->chooseItem(4);
    editor->cancel();
    EXPECT_EQ(stored(id), before);
    EXPECT_FALSE(popover->isShown());
}

TEST_F(GroupingEditorControllerTest, ARuleThatDoesNotReadShowsWhereAndIsNotSaved)
{
    auto id = insertProject("Client");
    auto editor = editProject(id);
    ASSERT_TRUE(editor);
    editor->ruleField()->enterText(R"(windowTitle LIKE "x")");
    EXPECT_EQ(editor->ruleErrorLabel()->stringValue(),
        "Expected ==, CONTAINS, BEGINSWITH, ENDSWITH or MATCHES at character 13.\nwindowTitle ▶LIKE \"x\"")
        << editor->ruleErrorLabel()->stringValue();
    EXPECT_FALSE(editor->save());
    EXPECT_NE(editor->errorLabel()->stringValue(), "");
    EXPECT_EQ(stored(id).predicate, std::nullopt);
    EXPECT_TRUE(popover->isShown()) << "the typed rule stays for the user to mend";

    editor->ruleField()->enterText(R"(windowTitle CONTAINS "x")");
    EXPECT_EQ(editor->ruleErrorLabel()->stringValue(), "");
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(stored(id).predicate, R"(windowTitle CONTAINS "x")");
}

TEST_F(GroupingEditorControllerTest, FieldsThatMakeNoProjectAreRefusedAndWriteNothing)
{
    struct Case {
        std::string name;
        std::string title;
        std::string color;
    };
    std::vector<Case> const cases {
        { "an empty name", "", "" },
        { "a name of spaces", "   ", "" },
        { "a colour name", "Client", "blue" },
        { "a short colour", "Client", "#123" },
        { "a colour without its mark", "Client", "3478F6" },
    };
    auto id = insertProject("Client");
    auto before = stored(id);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto editor = editProject(id);
        ASSERT_TRUE(editor);
        editor->titleField()->enterText(c.title);
        editor->colorField()->enterText(c.color);
        EXPECT_FALSE(editor->save());
        EXPECT_NE(editor->errorLabel()->stringValue(), "");
        EXPECT_EQ(stored(id), before);
        EXPECT_TRUE(popover->isShown());
        popover->close();
    }
}

TEST_F(GroupingEditorControllerTest, ATeamsRefusalIsPresentedAndKeepsTheEditorOpen)
{
    auto id = teamProject("member");
    auto before = stored(id);
    auto editor = editProject(id);
    ASSERT_TRUE(editor);
    editor->colorField()->enterText("#FF0000");
    EXPECT_FALSE(editor->save());
    EXPECT_EQ(stored(id), before);
    EXPECT_TRUE(popover->isShown());
    EXPECT_EQ(editor->colorField()->stringValue(), "#FF0000");
    auto presented = ErrorLogger::sharedInstance().presentedErrors();
    ASSERT_EQ(presented.size(), 1u);
    EXPECT_EQ(presented[0].error.error.code, EntityMutation::kPermissionDeniedCode);
}

TEST_F(GroupingEditorControllerTest, OnlyWhatChangedIsWritten)
{
    // A rating the pop-up does not offer, and a rule spelt otherwise than its text form.
    auto id = insertProject("Client");
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        m.disableUndo();
        if (auto rated = m.setProjectProductivityScore(id, 0.3); !rated)
            return rated;
        return sqltest::execute(m, "UPDATE projects SET predicate = 'windowTitle   contains \"x\"' WHERE id = ?1", { id });
    });
    ASSERT_TRUE(status.ok()) << status.error().message;
    auto editor = editProject(id);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->selectedProductivityScore(), 0.3);
    auto changes = editor->changes();
    ASSERT_TRUE(changes.ok());
    EXPECT_TRUE(changes->empty());
    auto undosBefore = undo->undoCount();
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(undo->undoCount(), undosBefore);
    EXPECT_FALSE(popover->isShown());

    editor = editProject(id);
    editor->titleField()->enterText("Renamed");
    changes = editor->changes();
    ASSERT_TRUE(changes.ok());
    ASSERT_EQ(changes->size(), 1u);
    EXPECT_NE(dynamic_cast<Project::SetTitle const*>(&changes->front().mutation()), nullptr);
}

TEST_F(GroupingEditorControllerTest, AnEmptiedRuleRemovesTheRule)
{
    auto id = insertProject("Client");
    auto status = db->mutate([&](DatabaseMutator& m) {
        return m.setProjectPredicate(id, Predicate::compare(Predicate::Field::url, Predicate::Operator::contains, "example"));
    });
    ASSERT_TRUE(status.ok());
    auto editor = editProject(id);
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->ruleField()->stringValue(), R"(url CONTAINS "example")");
    editor->ruleField()->enterText("  ");
    EXPECT_EQ(editor->ruleErrorLabel()->stringValue(), "");
    EXPECT_TRUE(editor->save());
    EXPECT_EQ(stored(id).predicate, std::nullopt);
}

TEST_F(GroupingEditorControllerTest, AFilterHasNoColourOrRatingAndSavesItsTitleAndRule)
{
    std::int64_t id = 0;
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto filter = m.insertFilter({ .title = "Mail" });
        id = filter ? filter->id : 0;
        return filter ? kit::Status() : filter.error();
    });
    ASSERT_TRUE(status.ok());
    auto filter = Filter::fetch(*db, id);
    ASSERT_TRUE(filter.ok() && filter->has_value());
    popover = GroupingEditorController::edit(**filter, db, row->bounds(), row);
    ASSERT_TRUE(popover);
    auto editor = std::dynamic_pointer_cast<GroupingEditorController>(popover->contentViewController());
    ASSERT_TRUE(editor);
    EXPECT_FALSE(editor->isEditingProject());
    EXPECT_TRUE(editor->colorField()->isHidden());
    EXPECT_TRUE(editor->productivityPopUpButton()->isHidden());
    editor->titleField()->enterText("Mail and chat");
    editor->ruleField()->enterText(R"(application == "Mail" OR application == "Chat")");
    EXPECT_TRUE(editor->save());
    filter = Filter::fetch(*db, id);
    ASSERT_TRUE(filter.ok() && filter->has_value());
    EXPECT_EQ((*filter)->title, "Mail and chat");
    EXPECT_EQ((*filter)->predicate, R"(application == "Mail" OR application == "Chat")");
}

TEST_F(GroupingEditorControllerTest, AViewOutsideAWindowGetsNoEditor)
{
    auto id = insertProject("Client");
    auto loose = kit::View::make({ 0, 0, 100, 24 });
    EXPECT_EQ(GroupingEditorController::edit(stored(id), db, loose->bounds(), loose), nullptr);
}

TEST(RuleFailureTest, TheMarkerSitsBetweenCharacters)
{
    EXPECT_EQ(describeRuleFailure(""), std::nullopt);
    EXPECT_EQ(describeRuleFailure(R"(url == "x")"), std::nullopt);
    // The parser stops at the first byte of "é"; the marker goes before the whole letter.
    auto failure = describeRuleFailure("url == \"x\" é");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("\nurl == \"x\" ▶é"), std::string::npos) << *failure;
    // Cut off at the end: the marker follows the text.
    failure = describeRuleFailure(R"(url == "x)");
    ASSERT_TRUE(failure);
    EXPECT_NE(failure->find("\nurl == \"x▶"), std::string::npos) << *failure;
}

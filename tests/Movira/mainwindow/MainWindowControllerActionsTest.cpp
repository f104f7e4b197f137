#include "Movira/mainwindow/MainWindowController.h"

#include <gtest/gtest.h>

#include "../lists/ProjectListFixture.h"
#include "MainWindowTestSupport.h"
#include "Movira/layouts/DetailLayout.h"
#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/layouts/TeamsLayout.h"
#include "Movira/lists/ActivityListController.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/BatchTaskSuggestionViewController.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/ReapplyRulesBehavior.h"
#include "frameworks/MoviraUI/TimelineViewController.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/UndoManager.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Menu.h"

using namespace mainwindowtest;
using movira_testing::ProjectList;

namespace {

// An activity list that only records the project it was asked to suggest.
class RecordingActivityList : public ActivityListController {
public:
    void createTasksFromSelectedActivities(std::optional<Project> suggestedProject) override
    {
        suggestions.push_back(suggestedProject ? std::optional<std::int64_t>(suggestedProject->id) : std::nullopt);
    }
    std::vector<std::optional<std::int64_t>> suggestions;
};

class MainWindowControllerActionsTest : public MainWindowTest {
protected:
    // The window loaded and key, so that actions sent without a target reach its controller.
    std::shared_ptr<MainWindowController> keyWindow()
    {
        auto controller = loaded();
        controller->window()->makeKeyAndOrderFront();
        return controller;
    }
    static bool send(kit::Selector action, std::shared_ptr<kit::Object> const& sender = nullptr)
    {
        return kit::Application::shared()->sendAction(action, nullptr, sender);
    }

    static DateRangeHolder day() { return { kit::Date(0), kit::Date(86400) }; }
};

TEST_F(MainWindowControllerActionsTest, ReapplyingAllRulesSendsOneAbsentSet)
{
    auto controller = keyWindow();
    auto behavior = controller->mainWindowContentViewController()->reapplyRulesBehavior();
    ASSERT_TRUE(behavior);
    std::vector<ReapplyRulesBehavior::Trigger> triggers;
    kit::DisposeBag bag;
    behavior->trigger().asObservable().subscribe([&](ReapplyRulesBehavior::Trigger const& trigger) { triggers.push_back(trigger); }).disposedBy(bag);

    ASSERT_TRUE(send(MainWindowController::kReapplyAllRulesAction));
    ASSERT_EQ(triggers.size(), 1u);
    EXPECT_FALSE(triggers.front().has_value());
    ASSERT_TRUE(send(MainWindowController::kReapplyAllRulesAction));
    EXPECT_EQ(triggers.size(), 2u);
    m_clock.runUntilIdle();
}

// Before the set-up made the content's behaviour there is nothing to trigger.
TEST_F(MainWindowControllerActionsTest, ReapplyingBeforeTheSetUpDoesNothing)
{
    auto controller = handMadeScene();
    ASSERT_FALSE(controller->mainWindowContentViewController()->reapplyRulesBehavior());
    controller->reapplyAllRules();
}

// The command returns before anything is offered; each call offers the entries once, on a later
// pass of the main queue, after the event that sent it.
TEST_F(MainWindowControllerActionsTest, TimeEntriesFromAllActivitiesAreOfferedOnALaterPass)
{
    auto controller = keyWindow();
    m_responder.answerSheet(kit::kModalResponseCancel);
    m_responder.answerSheet(kit::kModalResponseCancel);
    ASSERT_TRUE(send(MainWindowController::kCreateTasksFromAllActivitiesAction));
    ASSERT_TRUE(send(MainWindowController::kCreateTasksFromAllActivitiesAction));
    EXPECT_TRUE(m_responder.presentedSheets().empty());
    m_clock.runUntilIdle();
    EXPECT_EQ(m_responder.presentedSheets().size(), 2u);
}

// The content offers entries for the activities it shows today, suggesting the one project
// selected in the sidebar's projects list.
TEST_F(MainWindowControllerActionsTest, AllActivitiesBecomeEntriesOfTheOneSelectedProject)
{
    auto client = movira_testing::insertProject(*db, "Client");
    auto status = db->mutate([&](DatabaseMutator& m) -> kit::Status {
        auto app = m.findOrInsertApplication({ 0, "com.apple.Safari", std::nullopt, "Safari" });
        if (!app)
            return app.error();
        auto inserted = m.insertAppActivity({ .start = m_clock.now().addingTimeInterval(-3600), .end = m_clock.now().addingTimeInterval(-1800),
            .applicationID = app->id, .windowTitle = "Sprint board" });
        return inserted ? kit::Status() : kit::Status(inserted.error());
    });
    ASSERT_TRUE(status.ok());
    auto controller = keyWindow();
    auto content = controller->mainWindowContentViewController();
    ProjectList list(m_clock, db);
    list.fill();
    content->setProjectListController(list.controller);
    list.model->selectionDidChange({ list.element(ProjectList::projectKey(client)) });
    controller->window()->makeKeyAndOrderFront();

    ASSERT_TRUE(send(MainWindowController::kCreateTasksFromAllActivitiesAction));
    m_clock.runUntilIdle();
    ASSERT_FALSE(content->presentedViewControllers().empty());
    auto sheet = std::dynamic_pointer_cast<BatchTaskSuggestionViewController>(content->presentedViewControllers().back());
    ASSERT_TRUE(sheet);
    auto const& proposals = sheet->preview().proposedTaskActivities;
    ASSERT_EQ(proposals.size(), 1u);
    EXPECT_EQ(proposals.front().projectID, client);
    sheet->createButton()->performClick();
    m_clock.runUntilIdle();
    auto entries = TaskActivity::fetchInRange(*db, kit::Date(0), m_clock.now(), TaskActivity::IncludeDeleted::No);
    ASSERT_TRUE(entries.ok());
    ASSERT_EQ(entries->size(), 1u);
    EXPECT_EQ(entries->front().projectID, client);
}

// Before the content is bound it has no database, range or queue: nothing is offered.
TEST_F(MainWindowControllerActionsTest, TimeEntriesFromAllActivitiesNeedTheBoundContent)
{
    auto controller = handMadeScene();
    controller->createTasksFromAllActivities();
    m_clock.runUntilIdle();
    EXPECT_TRUE(m_responder.presentedSheets().empty());
}

TEST_F(MainWindowControllerActionsTest, TheListsRequestGetsTheOneClickedOrSelectedProject)
{
    auto controller = keyWindow();
    auto client = movira_testing::insertProject(*db, "Client");
    auto design = movira_testing::insertProject(*db, "Design");
    ProjectList list(m_clock, db);
    list.fill();
    controller->mainWindowContentViewController()->setProjectListController(list.controller);
    controller->window()->makeKeyAndOrderFront();

    auto selecting = [&](std::vector<std::string> const& keys) {
        GroupingListElement::Elements elements;
        for (auto const& key : keys)
            elements.push_back(list.element(key));
        list.controller->selectGroupingListItems(elements, true);
    };
    struct Case {
        char const* name;
        std::vector<std::string> selected;
        std::optional<std::int64_t> suggested;
    };
    Case const cases[] = {
        { "one project", { ProjectList::projectKey(client) }, client },
        { "two projects", { ProjectList::projectKey(client), ProjectList::projectKey(design) }, std::nullopt },
        { "all activities", { "allActivities" }, std::nullopt },
        { "nothing", {}, std::nullopt },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        selecting(c.selected);
        auto activities = std::make_shared<RecordingActivityList>();
        activities->requestCreateTasksFromSelectedActivities();
        EXPECT_EQ(activities->suggestions, (std::vector<std::optional<std::int64_t>> { c.suggested }));
    }

    // A context menu over a row outside the selection: the clicked row alone counts.
    selecting({ ProjectList::projectKey(client), ProjectList::projectKey(design) });
    selecting({ ProjectList::projectKey(client) });
    auto menu = kit::Menu::make();
    menu->addItem("Rename", "renameItem:");
    list.outline->setMenu(menu);
    auto rect = list.outline->rectOfRow(list.rowOf(ProjectList::projectKey(design)));
    list.window->sendEvent(kit::Event::mouse(kit::EventType::RightMouseDown,
        list.outline->convertPointToView({ rect.minX() + 10, rect.minY() + rect.height() / 2 }, nullptr)));
    controller->window()->makeKeyAndOrderFront();
    auto activities = std::make_shared<RecordingActivityList>();
    controller->createTasksFromSelectedActivitiesRequested(activities);
    EXPECT_EQ(activities->suggestions, (std::vector<std::optional<std::int64_t>> { design }));
    menu->close();
}

TEST_F(MainWindowControllerActionsTest, OnlyAnActivityListIsAnsweredAndWithoutContentItGetsNoSuggestion)
{
    auto controller = keyWindow();
    controller->createTasksFromSelectedActivitiesRequested(nullptr);
    controller->createTasksFromSelectedActivitiesRequested(std::make_shared<kit::ViewController>());

    controller->window()->setContentViewController(std::make_shared<kit::ViewController>());
    auto activities = std::make_shared<RecordingActivityList>();
    controller->createTasksFromSelectedActivitiesRequested(activities);
    EXPECT_EQ(activities->suggestions, (std::vector<std::optional<std::int64_t>> { std::nullopt }));
}

// Zooming needs the timeline shown; clearing the selection works whatever the area shows.
TEST_F(MainWindowControllerActionsTest, TheTimelineZoomsOnlyWhileShownAndItsSelectionClearsAlways)
{
    enum class Area { Timeline, Explainer, Nothing };
    struct Case {
        char const* name;
        Area area;
        bool zooms;
    };
    Case const cases[] = {
        { "timeline shown", Area::Timeline, true },
        { "explainer shown", Area::Explainer, false },
        { "nothing shown", Area::Nothing, false },
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        auto controller = keyWindow();
        auto content = controller->mainWindowContentViewController();
        content->setLayout(c.area == Area::Nothing ? std::shared_ptr<MainWindowLayout>(controller->teamsLayout())
                                                   : std::shared_ptr<MainWindowLayout>(controller->detailLayout()));
        content->setTimelineAvailability(c.area == Area::Explainer ? MainWindowContentViewController::TimelineAvailability::unsupportedDateRange
                                                                   : MainWindowContentViewController::TimelineAvailability::available);
        auto timeline = content->timelineViewController()->timelineView();
        timeline->setRepresentedRange(day());
        timeline->setSelectionRange(DateRangeHolder { kit::Date(3600), kit::Date(7200) });

        ASSERT_TRUE(send(MainWindowController::kZoomTimelineInAction));
        EXPECT_EQ(timeline->visibleSpan(), c.zooms ? 43200 : 86400);
        ASSERT_TRUE(send(MainWindowController::kZoomTimelineOutAction));
        EXPECT_EQ(timeline->visibleSpan(), 86400);
        ASSERT_TRUE(send(MainWindowController::kClearTimelineSelectionAction));
        EXPECT_FALSE(timeline->selectionRange());
    }
}

TEST_F(MainWindowControllerActionsTest, TogglingArchivedProjectsTwiceRestoresTheFirstState)
{
    auto controller = keyWindow();
    auto const& model = controller->projectGroupingList();
    for (bool first : { false, true }) {
        SCOPED_TRACE(first);
        model->setDisplaysArchivedElements(first);
        ASSERT_TRUE(send(MainWindowController::kToggleArchivedProjectVisibilityGloballyAction));
        EXPECT_EQ(model->displaysArchivedElements(), !first);
        ASSERT_TRUE(send(MainWindowController::kToggleArchivedProjectVisibilityGloballyAction));
        EXPECT_EQ(model->displaysArchivedElements(), first);
    }
}

// The window's Undo is the database's: it takes back the last change the main program made.
TEST_F(MainWindowControllerActionsTest, UndoInTheWindowRevertsTheLastMutation)
{
    auto controller = keyWindow();
    EXPECT_EQ(controller->window()->undoManager(), db->undoManager());
    auto id = movira_testing::insertProject(*db, "Client");
    ASSERT_TRUE(db->mutateOrPresentError(__FILE__, __LINE__, [&](DatabaseMutator& m) { return m.renameProject(id, "Customer"); }));

    ASSERT_TRUE(send("undo:"));
    auto project = Project::fetch(*db, id);
    ASSERT_TRUE(project.ok() && project.value());
    EXPECT_EQ(project.value()->title, "Client");
}

// A window whose set-up stopped before it took the database keeps an undo manager of its own.
TEST_F(MainWindowControllerActionsTest, WithoutTheDatabaseTheWindowKeepsItsOwnUndoManager)
{
    DatabaseWrapper::setSharedInstance(nullptr);
    m_responder.answer(kit::testing::AlertAnswer::button(0));
    auto controller = keyWindow();
    ASSERT_FALSE(controller->db());
    auto own = controller->window()->undoManager();
    ASSERT_TRUE(own);
    EXPECT_NE(own, db->undoManager());
    EXPECT_EQ(controller->window()->undoManager(), own);
}

}

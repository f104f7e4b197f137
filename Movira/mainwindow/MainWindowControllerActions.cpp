// The main window's actions on the content under the toolbar and on the projects list: rules,
// time entries from activities, the timeline's zoom and selection, archived projects, and the
// window's undo manager. Each forwards to the object that does the work and says nothing when
// a link is missing.
#include "Movira/mainwindow/MainWindowController.h"

#include "Movira/layouts/MainWindowContentViewController.h"
#include "Movira/lists/ActivityListController.h"
#include "Movira/lists/GroupingListViewController.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/CombinedGroupingListViewModel.h"
#include "frameworks/MoviraUI/ReapplyRulesBehavior.h"
#include "frameworks/MoviraUI/TimelineViewController.h"
#include "kit/foundation/DispatchQueue.h"

namespace {

// The project of the one element a command on the projects list acts on; none for no element,
// several, or one that is no project.
std::optional<Project> soleClickedProject(GroupingListViewController const& projectList)
{
    auto items = projectList.clickedItems();
    if (items.size() != 1 || !items.front())
        return std::nullopt;
    auto wrapper = items.front()->projectWrapper();
    return wrapper ? wrapper->backingEntity : std::nullopt;
}

}

void MainWindowController::registerMenuAndTimelineActions()
{
    addAction(kReapplyAllRulesAction, &MainWindowController::reapplyAllRules);
    addAction(kCreateTasksFromAllActivitiesAction, &MainWindowController::createTasksFromAllActivities);
    addAction(ActivityListController::kCreateTasksFromSelectedActivitiesRequestedAction, &MainWindowController::createTasksFromSelectedActivitiesRequested);
    addAction(kZoomTimelineInAction, &MainWindowController::zoomTimelineIn);
    addAction(kZoomTimelineOutAction, &MainWindowController::zoomTimelineOut);
    addAction(kClearTimelineSelectionAction, &MainWindowController::clearTimelineSelection);
    addAction(kToggleArchivedProjectVisibilityGloballyAction, &MainWindowController::toggleArchivedProjectVisibilityGlobally);
}

std::shared_ptr<kit::UndoManager> MainWindowController::windowWillReturnUndoManager(kit::Window&)
{
    return m_db ? m_db->undoManager() : nullptr;
}

// No set of projects asks for every rule.
void MainWindowController::reapplyAllRules()
{
    auto content = mainWindowContentViewController();
    if (!content || !content->reapplyRulesBehavior())
        return;
    content->reapplyRulesBehavior()->trigger().accept(std::nullopt);
}

// The event that sent the command is handled first; each call runs the creation once, in the
// order of the calls.
void MainWindowController::createTasksFromAllActivities()
{
    kit::MainQueue::async([self = sharedAs<MainWindowController>()] {
        if (auto content = self->mainWindowContentViewController())
            content->createTasksFromAllActivities();
    });
}

// A clicked row outside the sidebar's selection counts alone. Without the content the list
// still makes its entries, only with no project suggested.
void MainWindowController::createTasksFromSelectedActivitiesRequested(std::shared_ptr<kit::Object> const& sender)
{
    auto list = std::dynamic_pointer_cast<ActivityListController>(sender);
    if (!list)
        return;
    std::optional<Project> suggestedProject;
    auto content = mainWindowContentViewController();
    if (content && content->projectListController())
        suggestedProject = soleClickedProject(*content->projectListController());
    list->createTasksFromSelectedActivities(suggestedProject);
}

void MainWindowController::zoomTimelineIn(std::shared_ptr<kit::Object> const& sender)
{
    zoomTimeline(Zoom::In, sender);
}

void MainWindowController::zoomTimelineOut(std::shared_ptr<kit::Object> const& sender)
{
    zoomTimeline(Zoom::Out, sender);
}

// Only a timeline that is shown zooms.
void MainWindowController::zoomTimeline(Zoom zoom, std::shared_ptr<kit::Object> const& sender)
{
    auto content = mainWindowContentViewController();
    if (!content || content->timelineAreaState() != kTimelineAreaShown)
        return;
    auto const& timeline = content->timelineViewController();
    if (!timeline)
        return;
    auto container = timeline->timelineView()->timelineContainer();
    std::any anySender;
    if (sender)
        anySender = sender;
    if (zoom == Zoom::In)
        container->zoomIn(anySender);
    else
        container->zoomOut(anySender);
}

// Also while the timeline is hidden, so that no hidden selection keeps filtering the lists.
void MainWindowController::clearTimelineSelection()
{
    auto content = mainWindowContentViewController();
    if (!content || !content->timelineViewController())
        return;
    content->timelineViewController()->timelineView()->setSelectionRange(std::nullopt);
}

void MainWindowController::toggleArchivedProjectVisibilityGlobally()
{
    m_projectGroupingList->setDisplaysArchivedElements(!m_projectGroupingList->displaysArchivedElements());
}

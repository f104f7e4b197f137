#include "Movira/lists/ActivityListController.h"

#include "kit/ui/Application.h"

ActivityListController::ActivityListController()
{
    addAction(kRequestCreateTasksFromSelectedActivitiesAction, &ActivityListController::requestCreateTasksFromSelectedActivities);
}

void ActivityListController::requestCreateTasksFromSelectedActivities()
{
    kit::Application::shared()->sendAction(kCreateTasksFromSelectedActivitiesRequestedAction, nullptr, sharedAs<ActivityListController>());
}

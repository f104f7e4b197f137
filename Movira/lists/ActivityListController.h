#pragma once

#include <memory>
#include <optional>

#include "frameworks/MoviraDatabase/Project.h"
#include "kit/ui/ViewController.h"

// The base of the main window's outline lists of activities. The lists make time entries from
// their selected rows themselves; the window that shows them only knows which project to
// suggest, so a list asks along the responder chain and is called back with the suggestion.
class ActivityListController : public kit::ViewController {
public:
    static constexpr auto kRequestCreateTasksFromSelectedActivitiesAction = "requestCreateTasksFromSelectedActivities:";
    static constexpr auto kCreateTasksFromSelectedActivitiesRequestedAction = "createTasksFromSelectedActivitiesRequested:";

    ActivityListController();

    // The context menu's command: sends the request to the first responder, the list itself
    // as sender.
    void requestCreateTasksFromSelectedActivities();
    // Creates time entries from the app activities of the selected rows, suggesting the
    // project (none: no suggestion).
    virtual void createTasksFromSelectedActivities(std::optional<Project> suggestedProject) = 0;
};

#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraDatabase/Project.h"
#include "frameworks/MoviraUI/BatchCreateTaskPreviewFactory.h"
#include "frameworks/MoviraUI/TaskActivityDescriptor.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/ui/ViewController.h"

// Creates time entries from app activities: the proposals of BatchCreateTaskPreviewFactory,
// offered in a sheet or created at once. The proposals are read and the entries written on the
// database's own queue: the queue for long-running tasks cancels its work at every change of
// range, and a command the user gave must not be dropped half-way by that. All entries go in
// one mutation, so they are all created, or none, and one undo removes them.
class BatchCreateTasksBehavior {
public:
    using AppActivities = BatchCreateTaskPreviewFactory::AppActivities;

    // `completion`, when given, hears on the main thread whether entries were created (false
    // also when the sheet was cancelled or nothing was proposed).
    static void createTasks(std::shared_ptr<PotentiallyMutableDatabase> db, AppActivities fromAppActivities, DateRangeHolder forDateRange,
        std::optional<Project> suggestedProject, bool createImmediately, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks,
        std::shared_ptr<kit::ViewController> sheetHostingViewController, std::function<void(bool created)> completion = {});

    // Offers the proposals in a sheet on `host`; Create inserts them in one mutation.
    static void presentSheet(std::shared_ptr<PotentiallyMutableDatabase> db, std::vector<TaskActivityDescriptor> proposals,
        std::shared_ptr<kit::ViewController> const& host, std::function<void(bool created)> completion = {});
    // Inserts all proposals, stopping at the first refusal (which fails the whole mutation).
    static kit::Status insert(DatabaseMutator& mutator, std::vector<TaskActivityDescriptor> const& proposals);
    // The proposals for the activities, given the entries already stored in the range.
    static kit::Result<std::vector<TaskActivityDescriptor>> proposals(DatabaseReader const& db, AppActivities const& appActivities,
        DateRangeHolder const& range, std::optional<std::int64_t> projectID);
};

#include "frameworks/MoviraUI/BatchCreateTasksBehavior.h"

#include "frameworks/MoviraUI/BatchTaskSuggestionViewController.h"
#include "frameworks/MoviraDatabase/DatabaseMutator.h"
#include "frameworks/MoviraUI/TimelineHolder.h"
#include "kit/foundation/DispatchQueue.h"

kit::Status BatchCreateTasksBehavior::insert(DatabaseMutator& mutator, std::vector<TaskActivityDescriptor> const& proposals)
{
    for (auto const& proposal : proposals) {
        auto created = proposal.createTaskActivity(mutator, true);
        if (!created)
            return created.error();
    }
    return {};
}

kit::Result<std::vector<TaskActivityDescriptor>> BatchCreateTasksBehavior::proposals(DatabaseReader const& db,
    AppActivities const& appActivities, DateRangeHolder const& range, std::optional<std::int64_t> projectID)
{
    auto entries = TaskActivity::fetchInRange(db, range.start, range.end, TaskActivity::IncludeDeleted::No);
    if (!entries)
        return entries.error();
    auto stored = TimelineHolder<TaskActivity>::presorted(std::move(*entries));
    auto preview = BatchCreateTaskPreviewFactory::makePreview(projectID, appActivities, stored.sortedActivities(), range);
    return preview ? preview->proposedTaskActivities : std::vector<TaskActivityDescriptor> {};
}

void BatchCreateTasksBehavior::createTasks(std::shared_ptr<PotentiallyMutableDatabase> db, AppActivities fromAppActivities,
    DateRangeHolder forDateRange, std::optional<Project> suggestedProject, bool createImmediately,
    std::shared_ptr<kit::OperationQueue>, std::shared_ptr<kit::ViewController> sheetHostingViewController,
    std::function<void(bool created)> completion)
{
    if (!db)
        return;
    auto finish = [completion](bool created) {
        if (completion)
            completion(created);
    };
    std::optional<std::int64_t> projectID;
    if (suggestedProject)
        projectID = suggestedProject->id;

    if (createImmediately) {
        auto applied = std::make_shared<bool>(false);
        db->mutateAsynchronouslyOrPresentError(__FILE__, __LINE__,
            [fromAppActivities, forDateRange, projectID, applied](DatabaseMutator& mutator) -> kit::Status {
                auto proposed = proposals(mutator, fromAppActivities, forDateRange, projectID);
                if (!proposed)
                    return proposed.error();
                *applied = !proposed->empty();
                return insert(mutator, *proposed);
            },
            [finish, applied](bool ok) { finish(ok && *applied); });
        return;
    }

    std::weak_ptr<kit::ViewController> weakHost = sheetHostingViewController;
    db->queue()->async([db, fromAppActivities, forDateRange, projectID, weakHost, finish] {
        auto proposed = proposals(*db, fromAppActivities, forDateRange, projectID);
        kit::MainQueue::async([db, proposed = std::move(proposed), weakHost, finish] {
            auto host = weakHost.lock();
            if (!proposed || !host) {
                finish(false);
                return;
            }
            presentSheet(db, *proposed, host, finish);
        });
    });
}

void BatchCreateTasksBehavior::presentSheet(std::shared_ptr<PotentiallyMutableDatabase> db, std::vector<TaskActivityDescriptor> proposals,
    std::shared_ptr<kit::ViewController> const& host, std::function<void(bool created)> completion)
{
    BatchTaskSuggestionViewController::Preview preview { std::move(proposals), 0 };
    for (auto const& entry : preview.proposedTaskActivities)
        preview.totalDuration += entry.end ? entry.end->timeIntervalSince(entry.start) : 0;
    auto sheet = BatchTaskSuggestionViewController::make(std::move(preview),
        [db, completion](std::vector<TaskActivityDescriptor> const& chosen) {
            db->mutateAsynchronouslyOrPresentError(__FILE__, __LINE__,
                [chosen](DatabaseMutator& mutator) { return insert(mutator, chosen); },
                [completion](bool applied) {
                    if (completion)
                        completion(applied);
                });
        });
    host->presentAsSheet(sheet);
}

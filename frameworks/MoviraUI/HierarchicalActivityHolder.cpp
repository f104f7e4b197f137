#include "frameworks/MoviraUI/HierarchicalActivityHolder.h"

#include "frameworks/MoviraDatabase/DatabaseHolders.h"
#include "frameworks/MoviraDatabase/PerformanceLogger.h"
#include "frameworks/MoviraDatabase/PotentiallyMutableDatabase.h"
#include "frameworks/MoviraUI/GroupingListElement.h"
#include "kit/foundation/DispatchQueue.h"

#include <utility>

std::shared_ptr<HierarchicalActivityHolder> HierarchicalActivityHolder::make()
{
    auto holder = std::make_shared<HierarchicalActivityHolder>(Private {});
    holder->m_rebuilder = BackgroundRebuilder::makeFor(holder, &HierarchicalActivityHolder::makeRebuild);
    return holder;
}

bool HierarchicalActivityHolder::Inputs::complete() const
{
    return projects && dateRange && appActivities && taskActivities && selectedProjects && groupingMode && durationThreshold
        && sortDescriptor;
}

namespace {

template<typename T>
rx::Observable<TimelineHolder<T>> presented(rx::Observable<FilteredTimelineHolder<T>> const& filtered)
{
    return filtered.map([](FilteredTimelineHolder<T> const& holder) { return holder.presentedTimeline().value_or(TimelineHolder<T> {}); });
}

}

void HierarchicalActivityHolder::prepare(std::shared_ptr<PotentiallyMutableDatabase> const& db, rx::Observable<DateRangeHolder> dateRange,
    rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivities,
    rx::Observable<FilteredTimelineHolder<TaskActivity>> filteredTaskActivities,
    rx::Observable<TaskActivityList> /*unfilteredTaskActivities: the tree shows what the filters let through*/,
    rx::Observable<Elements> selectedProjects, rx::Observable<std::shared_ptr<GroupingMode const>> groupingMode,
    rx::Observable<double> durationThreshold, rx::Observable<kit::SortDescriptor> sortDescriptor, rx::Observable<bool> active,
    std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    prepare(db->holders().combinedProjectsHolder.asObservable(), std::move(dateRange), presented(filteredAppActivities),
        presented(filteredTaskActivities), std::move(selectedProjects), std::move(groupingMode), std::move(durationThreshold),
        std::move(sortDescriptor), std::move(active), std::move(queueForLongRunningTasks));
}

template<typename T, typename Member>
void HierarchicalActivityHolder::follow(rx::Observable<T> source, Member member)
{
    source.observeOn(rx::MainScheduler::instance())
        .subscribe([weak = weak_from_this(), member](T const& value) {
            if (auto self = weak.lock()) {
                self->m_inputs.*member = value;
                self->m_rebuilder->setNeedsRebuild();
            }
        })
        .disposedBy(m_disposeBag);
}

void HierarchicalActivityHolder::prepare(rx::Observable<std::shared_ptr<CombinedProjectsHolder const>> projects,
    rx::Observable<DateRangeHolder> dateRange, rx::Observable<AppActivityList> filteredAppActivities,
    rx::Observable<TaskActivityList> filteredTaskActivities, rx::Observable<Elements> selectedProjects,
    rx::Observable<std::shared_ptr<GroupingMode const>> groupingMode, rx::Observable<double> durationThreshold,
    rx::Observable<kit::SortDescriptor> sortDescriptor, rx::Observable<bool> active, std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks)
{
    m_rebuilder->setQueue(std::move(queueForLongRunningTasks));
    follow(std::move(projects), &Inputs::projects);
    follow(std::move(dateRange), &Inputs::dateRange);
    follow(std::move(filteredAppActivities), &Inputs::appActivities);
    follow(std::move(filteredTaskActivities), &Inputs::taskActivities);
    follow(std::move(selectedProjects), &Inputs::selectedProjects);
    follow(std::move(groupingMode), &Inputs::groupingMode);
    follow(std::move(durationThreshold), &Inputs::durationThreshold);
    follow(std::move(sortDescriptor), &Inputs::sortDescriptor);
    active.distinctUntilChanged()
        .observeOn(rx::MainScheduler::instance())
        .subscribe([weak = weak_from_this()](bool isActive) {
            if (auto self = weak.lock())
                self->m_rebuilder->setActive(isActive);
        })
        .disposedBy(m_disposeBag);
}

std::optional<BackgroundRebuilder::Work> HierarchicalActivityHolder::makeRebuild()
{
    if (!m_inputs.complete())
        return std::nullopt;
    auto mode = *m_inputs.groupingMode;
    ActivityTreeInput input {
        .appActivities = *m_inputs.appActivities,
        .taskActivities = *m_inputs.taskActivities,
        .projects = *m_inputs.projects,
        .levels = mode ? mode->levels() : std::vector<GroupingLevel> {},
        .absorbsSingleElementChildren = mode && mode->absorbsSingleElementChildren(),
        .sortDescriptor = *m_inputs.sortDescriptor,
        .durationThreshold = *m_inputs.durationThreshold,
        .records = mode ? mode->recordSelection() : RecordSelection {},
    };
    TreeSnapshot snapshot { *m_inputs.dateRange, mode, nullptr };
    bool projectsSelected = false;
    for (auto const& element : *m_inputs.selectedProjects)
        projectsSelected = projectsSelected || (element && element->projectWrapper());
    return [weak = weak_from_this(), input = std::move(input), snapshot, projectsSelected](
               kit::Operation const& operation) -> std::function<void()> {
        std::function<bool()> cancelled = [&operation] { return operation.isCancelled(); };
        auto root = PerformanceLogger::logEvent("HierarchicalActivityHolder.rebuild", {},
            [&] { return buildActivityTree(input, cancelled); });
        if (!root)
            return {};
        bool expandAll = projectsSelected && root->children().size() <= kExpandAllTopLevelLimit;
        return [weak, root, snapshot, expandAll] {
            if (auto self = weak.lock())
                self->deliver(root, snapshot, expandAll);
        };
    };
}

void HierarchicalActivityHolder::deliver(std::shared_ptr<ActivityListHierarchyNode> root, TreeSnapshot snapshot, bool expandAll)
{
    auto replaced = std::exchange(m_root, root);
    snapshot.root = std::move(root);
    m_expandAll.accept(expandAll);
    m_snapshot.accept(std::move(snapshot));
    m_treeUpdated.accept(rx::Unit {});
    // The lists have reloaded from the new tree; what is left of the old one goes with the queue.
    m_rebuilder->releaseOnQueue(std::move(replaced));
}

std::vector<ActivityHolder::Item> HierarchicalActivityHolder::children(Item const& item) const
{
    std::shared_ptr<ActivityListHierarchyNode> node = item ? std::dynamic_pointer_cast<ActivityListHierarchyNode>(item) : m_root;
    if (!node)
        return {};
    return { node->children().begin(), node->children().end() };
}

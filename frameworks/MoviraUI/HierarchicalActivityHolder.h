#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/ActivityHolder.h"
#include "frameworks/MoviraUI/ActivityListHierarchyNode.h"
#include "frameworks/MoviraUI/ActivityTreeBuilder.h"
#include "frameworks/MoviraUI/BackgroundRebuilder.h"
#include "frameworks/MoviraUI/FilteredTimelineHolder.h"
#include "frameworks/MoviraUI/GroupingMode.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Rx.h"

class GroupingListElement;
class PotentiallyMutableDatabase;

// What a hierarchical holder publishes after each rebuild.
struct TreeSnapshot {
    DateRangeHolder dateRange {};
    std::shared_ptr<GroupingMode const> groupingMode {};
    std::shared_ptr<ActivityListHierarchyNode> root {};
};

// The tree behind a hierarchical activity list. It follows its inputs and rebuilds the tree on
// the queue it is given, but only while `active` is true (a screen that is not shown does no
// work; it catches up when it is shown again). A newer input cancels the rebuild under way, and
// only the newest rebuild is ever delivered: on the main thread, as the new root, a snapshot and
// one tree-update signal. Owned by its list; its subscriptions end with it.
class HierarchicalActivityHolder final : public ActivityHolder, public std::enable_shared_from_this<HierarchicalActivityHolder> {
public:
    using Elements = std::vector<std::shared_ptr<GroupingListElement>>;

    static std::shared_ptr<HierarchicalActivityHolder> make();

    // Binds the inputs, once. The database gives the current projects (their titles and colours
    // are read into the rows, so a change of them rebuilds too); the rows are made of the
    // presented timelines of the filtered activities and entries.
    void prepare(std::shared_ptr<PotentiallyMutableDatabase> const& db, rx::Observable<DateRangeHolder> dateRange,
        rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivities,
        rx::Observable<FilteredTimelineHolder<TaskActivity>> filteredTaskActivities,
        rx::Observable<TaskActivityList> unfilteredTaskActivities, rx::Observable<Elements> selectedProjects,
        rx::Observable<std::shared_ptr<GroupingMode const>> groupingMode, rx::Observable<double> durationThreshold,
        rx::Observable<kit::SortDescriptor> sortDescriptor, rx::Observable<bool> active,
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);
    // The same with the projects given directly, for callers without a database.
    void prepare(rx::Observable<std::shared_ptr<CombinedProjectsHolder const>> projects, rx::Observable<DateRangeHolder> dateRange,
        rx::Observable<AppActivityList> filteredAppActivities, rx::Observable<TaskActivityList> filteredTaskActivities,
        rx::Observable<Elements> selectedProjects, rx::Observable<std::shared_ptr<GroupingMode const>> groupingMode,
        rx::Observable<double> durationThreshold, rx::Observable<kit::SortDescriptor> sortDescriptor, rx::Observable<bool> active,
        std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);

    // Fires on the main thread after each delivered rebuild.
    rx::Observable<rx::Unit> treeUpdated() const { return m_treeUpdated.asObservable(); }
    // True when the list should open every top-level row: a small tree of selected projects.
    rx::BehaviorRelay<bool> const& expandAll() const { return m_expandAll; }
    rx::Observable<std::optional<TreeSnapshot>> treeSnapshots() const { return m_snapshot.asObservable(); }
    std::shared_ptr<ActivityListHierarchyNode> root() const { return m_root; }
    // How many rebuilds were delivered, and how many were started (for tests and diagnostics).
    std::size_t deliveredRebuilds() const { return m_rebuilder->deliveredRebuilds(); }
    std::size_t startedRebuilds() const { return m_rebuilder->startedRebuilds(); }

    std::vector<Item> children(Item const& item) const override;

    // Opens every top-level row when at most this many are shown for a selection of projects.
    static constexpr std::size_t kExpandAllTopLevelLimit = 3;

    struct Private { };
    explicit HierarchicalActivityHolder(Private) { }

private:
    struct Inputs {
        std::optional<std::shared_ptr<CombinedProjectsHolder const>> projects;
        std::optional<DateRangeHolder> dateRange;
        std::optional<AppActivityList> appActivities;
        std::optional<TaskActivityList> taskActivities;
        std::optional<Elements> selectedProjects;
        std::optional<std::shared_ptr<GroupingMode const>> groupingMode;
        std::optional<double> durationThreshold;
        std::optional<kit::SortDescriptor> sortDescriptor;
        bool complete() const;
    };

    template<typename T, typename Member>
    void follow(rx::Observable<T> source, Member member);
    std::optional<BackgroundRebuilder::Work> makeRebuild();
    void deliver(std::shared_ptr<ActivityListHierarchyNode> root, TreeSnapshot snapshot, bool expandAll);

    Inputs m_inputs;
    std::shared_ptr<BackgroundRebuilder> m_rebuilder;
    std::shared_ptr<ActivityListHierarchyNode> m_root;
    rx::PublishRelay<rx::Unit> m_treeUpdated;
    rx::BehaviorRelay<bool> m_expandAll { false };
    rx::BehaviorRelay<std::optional<TreeSnapshot>> m_snapshot { std::nullopt };
    rx::DisposeBag m_disposeBag;
};

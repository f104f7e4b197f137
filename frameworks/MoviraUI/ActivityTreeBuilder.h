#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "frameworks/MoviraDatabase/ProjectsHolder.h"
#include "frameworks/MoviraDatabase/TaskActivity.h"
#include "frameworks/MoviraUI/ActivityListHierarchyNode.h"
#include "frameworks/MoviraUI/GroupingMode.h"
#include "frameworks/MoviraUI/TimelineHolder.h"

using AppActivityList = TimelineHolder<AppActivityWithStrings>;
using TaskActivityList = TimelineHolder<TaskActivity>;

// Everything one tree is built from, gathered on the main thread and then only read.
struct ActivityTreeInput {
    AppActivityList appActivities {};
    TaskActivityList taskActivities {};
    std::shared_ptr<CombinedProjectsHolder const> projects {};
    std::vector<GroupingLevel> levels {};
    bool absorbsSingleElementChildren = false;
    kit::SortDescriptor sortDescriptor {};
    // Rows shorter than this many seconds are left out; their time still counts for their parent.
    double durationThreshold = 0;
    RecordSelection records {};
    // The most threads the build may use; 0 leaves it to the build, by the records and the
    // machine. The tree is the same however many build it.
    std::size_t maximumThreads = 0;
};

// Builds the tree of an activity list under a new root, from any thread. `isCancelled` is asked
// between batches of records; once it answers true the work stops and the result is none.
std::shared_ptr<ActivityListHierarchyNode> buildActivityTree(ActivityTreeInput const& input,
    std::function<bool()> const& isCancelled = {});

// Sorts rows in place by a list column's sort order: its comparator when it has one (handed the
// rows as `ActivityListHierarchyNode const*`), else by "duration" or "dateRange.start"; rows the
// order leaves equal by title.
void sortDisplayables(std::vector<std::shared_ptr<ActivityListHierarchyNode>>& nodes, kit::SortDescriptor const& sort);

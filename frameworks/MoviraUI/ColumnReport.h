#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "frameworks/MoviraUI/ActivityTreeBuilder.h"
#include "frameworks/MoviraUI/FilteredTimelineHolder.h"
#include "frameworks/MoviraUI/ReportColumnGroupingWithContext.h"
#include "frameworks/MoviraUI/ReportRowGroup.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Rx.h"

class PotentiallyMutableDatabase;

// One multi-column report: its rows in the asked order and the columns they were made for.
struct ColumnReport {
    std::vector<std::shared_ptr<ReportRowGroup>> rows;
    ReportColumnGroupingWithContext context;
};

// Everything one report is built from, gathered on the main thread and then only read.
struct ColumnReportInput {
    ReportColumnGrouping grouping {};
    ReportContext context {};
    std::vector<ReportSortDescriptor> sortDescriptors {};
    AppActivityList appActivities {};
    TaskActivityList taskActivities {};
};

// The rows of a report, from any thread: one per distinct value of the chosen kinds, each
// second counted once (a time entry's span for the entry; app-activity time outside every entry
// for the activity; where records of one kind overlap, the one that started first), so the
// durations add up to the covered time. Records must be in the order of their start. None once
// `isCancelled` answers true.
std::optional<ColumnReport> buildColumnReport(ColumnReportInput const& input, std::function<bool()> const& isCancelled = {});

// The report of the filtered activities on screen, rebuilt on `queue` for each new input while
// `active` is true: a newer input (or turning inactive) cancels the rebuild under way, and
// results arrive on the main thread, never an older input's after a newer one's.
rx::Observable<std::optional<ColumnReport>> makeColumnReportObservable(rx::Observable<ReportContext> context,
    rx::Observable<ReportColumnGrouping> grouping, rx::Observable<std::vector<ReportSortDescriptor>> sortDescriptors,
    rx::Observable<FilteredTimelineHolder<AppActivityWithStrings>> filteredAppActivities,
    rx::Observable<FilteredTimelineHolder<TaskActivity>> filteredTaskActivities, rx::Observable<bool> active,
    std::shared_ptr<kit::OperationQueue> queueForLongRunningTasks);

// The same report over every activity and entry of the date range, read from the database on
// a queue of its own (the web report's rows, made here).
rx::Observable<std::optional<ColumnReport>> makeColumnReportWebObservable(std::shared_ptr<PotentiallyMutableDatabase> db,
    rx::Observable<ReportContext> context, rx::Observable<DateRangeHolder> dateRange, rx::Observable<ReportColumnGrouping> grouping,
    rx::Observable<std::vector<ReportSortDescriptor>> sortDescriptors, rx::Observable<bool> active);

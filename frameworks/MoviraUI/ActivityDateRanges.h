#pragma once

#include <memory>
#include <vector>

#include "frameworks/MoviraDatabase/DateRangeHolder.h"
#include "frameworks/MoviraUI/ActivityListDisplayable.h"

// The spans of the records under the rows, one per record, in row order (rows that are none are
// skipped): what the timeline highlights for a selection.
std::vector<DateRangeHolder> getDateRangesForItems(std::vector<std::shared_ptr<ActivityListDisplayable>> const& items);
// The span of each row itself, for rows that have one.
std::vector<DateRangeHolder> getDateRangesForDisplayables(std::vector<std::shared_ptr<ActivityListDisplayable>> const& displayables);
// The ranges ordered by start, with overlapping and touching ones merged into one.
std::vector<DateRangeHolder> collapseDateRanges(std::vector<DateRangeHolder> ranges);

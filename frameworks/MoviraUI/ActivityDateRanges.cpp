#include "frameworks/MoviraUI/ActivityDateRanges.h"

#include <algorithm>

std::vector<DateRangeHolder> getDateRangesForItems(std::vector<std::shared_ptr<ActivityListDisplayable>> const& items)
{
    std::vector<DateRangeHolder> ranges;
    for (auto const& item : items) {
        if (!item)
            continue;
        for (auto const& entry : item->activities())
            ranges.push_back({ entry.start(), entry.end() });
    }
    return ranges;
}

std::vector<DateRangeHolder> getDateRangesForDisplayables(std::vector<std::shared_ptr<ActivityListDisplayable>> const& displayables)
{
    std::vector<DateRangeHolder> ranges;
    for (auto const& displayable : displayables) {
        if (displayable) {
            if (auto range = displayable->dateRange())
                ranges.push_back(*range);
        }
    }
    return ranges;
}

std::vector<DateRangeHolder> collapseDateRanges(std::vector<DateRangeHolder> ranges)
{
    std::sort(ranges.begin(), ranges.end(), [](auto const& a, auto const& b) { return a.start < b.start; });
    std::vector<DateRangeHolder> collapsed;
    for (auto const& range : ranges) {
        if (!collapsed.empty() && range.start <= collapsed.back().end)
            collapsed.back().end = std::max(collapsed.back().end, range.end);
        else
            collapsed.push_back(range);
    }
    return collapsed;
}

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraUI/ActivityListDisplayable.h"
#include "kit/foundation/Pasteboard.h"

// The pasteboard type under which activity rows travel to the grouping list and back: a
// property list with the ids (and spans) of the app activities, the ids of the time entries,
// and the rows' rules.
constexpr auto kActivitiesPasteboardType = "info.quenfold.Movira2.activities";

// The model behind one activity list: it answers the outline's questions about its rows,
// writes rows to a pasteboard and may name the columns to show. Read on the main thread.
class ActivityHolder {
public:
    using Item = std::shared_ptr<ActivityListDisplayable>;

    virtual ~ActivityHolder() = default;

    // The rows below `item`; none is the root.
    virtual std::vector<Item> children(Item const& item) const = 0;
    virtual bool isExpandable(Item const& item) const { return !children(item).empty(); }
    virtual long numberOfChildren(Item const& item) const { return static_cast<long>(children(item).size()); }
    // Writes the rows as text (one line each: title and duration) and as activities; false when
    // there was nothing to write.
    virtual bool writeToPasteboard(std::vector<Item> const& items, kit::Pasteboard& pasteboard) const;
    // The identifiers of the columns to show; none leaves the columns as they are.
    virtual std::optional<std::vector<std::string>> visibleColumns() const { return std::nullopt; }
};

// The records that a pasteboard written by an activity holder carries.
struct PasteboardActivities {
    std::vector<std::int64_t> appActivityIDs {};
    // The span of each app activity, in the order of the ids.
    std::vector<DateRangeHolder> appActivitySpans {};
    std::vector<std::int64_t> taskActivityIDs {};
    std::vector<Predicate> predicates {};
};
std::optional<PasteboardActivities> readPasteboardActivities(kit::Pasteboard const& pasteboard);

#pragma once

#include <memory>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "frameworks/MoviraUI/ReportColumnType.h"
#include "kit/foundation/Result.h"
#include "kit/ui/SortDescriptor.h"

class ReportColumn;
class ReportSortDescriptor;

// One key of a report's sort order as it is stored: the column kind and the direction. A value;
// the stored order is a JSON array of these ({"kind": "duration", "descending": true}), which is
// editable data, so decoding refuses anything but a clean list.
struct ReportColumnSortDescriptorPrototype {
    ReportColumnType kind = ReportColumnType::duration;
    bool descending = false;

    // The table's form: keyed by the kind's column identifier.
    kit::SortDescriptor asNSSortDescriptor() const;
    bool operator==(ReportColumnSortDescriptorPrototype const&) const = default;
};
using ReportColumnSortDescriptorPrototypes = std::vector<ReportColumnSortDescriptorPrototype>;

std::string encodeSortDescriptorPrototypes(ReportColumnSortDescriptorPrototypes const& prototypes);
// An error for text that is not a JSON array of prototypes, for an unknown kind and for a kind
// named twice; never a part of the list.
kit::Result<ReportColumnSortDescriptorPrototypes> decodeSortDescriptorPrototypes(std::string_view json);

// The prototypes whose kind is in `kinds`, in their order.
ReportColumnSortDescriptorPrototypes restrictedTo(ReportColumnSortDescriptorPrototypes const& prototypes,
    std::set<ReportColumnType> const& kinds);

// The report's sort order: for each prototype in order, its column's comparison in its direction;
// prototypes whose kind has no column in `columns` are left out.
std::vector<ReportSortDescriptor> instantiate(ReportColumnSortDescriptorPrototypes const& prototypes,
    std::map<ReportColumnType, std::shared_ptr<ReportColumn const>> const& columns);

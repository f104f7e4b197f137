#include "frameworks/MoviraUI/ReportColumnSortDescriptorPrototype.h"

#include <nlohmann/json.hpp>

#include "frameworks/MoviraUI/ReportColumn.h"

namespace {

constexpr auto kKindKey = "kind";
constexpr auto kDescendingKey = "descending";

}

kit::SortDescriptor ReportColumnSortDescriptorPrototype::asNSSortDescriptor() const
{
    return sortDescriptor(kind, descending);
}

std::string encodeSortDescriptorPrototypes(ReportColumnSortDescriptorPrototypes const& prototypes)
{
    auto array = nlohmann::json::array();
    for (auto const& prototype : prototypes)
        array.push_back({ { kKindKey, std::string(name(prototype.kind)) }, { kDescendingKey, prototype.descending } });
    return array.dump();
}

kit::Result<ReportColumnSortDescriptorPrototypes> decodeSortDescriptorPrototypes(std::string_view json)
{
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return kit::Error("The stored sort order is not a list");
    ReportColumnSortDescriptorPrototypes prototypes;
    std::set<ReportColumnType> seen;
    for (auto const& element : parsed) {
        if (!element.is_object() || element.size() != 2 || !element.contains(kKindKey) || !element.contains(kDescendingKey))
            return kit::Error("A stored sort key is not a kind and a direction");
        auto const& kindValue = element[kKindKey];
        auto const& descendingValue = element[kDescendingKey];
        if (!kindValue.is_string() || !descendingValue.is_boolean())
            return kit::Error("A stored sort key is not a kind and a direction");
        auto kind = reportColumnTypeNamed(kindValue.get<std::string>());
        if (!kind)
            return kit::Error("The stored sort order names an unknown column: " + kindValue.get<std::string>());
        if (!seen.insert(*kind).second)
            return kit::Error("The stored sort order names a column twice: " + std::string(name(*kind)));
        prototypes.push_back({ *kind, descendingValue.get<bool>() });
    }
    return prototypes;
}

ReportColumnSortDescriptorPrototypes restrictedTo(ReportColumnSortDescriptorPrototypes const& prototypes,
    std::set<ReportColumnType> const& kinds)
{
    ReportColumnSortDescriptorPrototypes result;
    for (auto const& prototype : prototypes) {
        if (kinds.contains(prototype.kind))
            result.push_back(prototype);
    }
    return result;
}

std::vector<ReportSortDescriptor> instantiate(ReportColumnSortDescriptorPrototypes const& prototypes,
    std::map<ReportColumnType, std::shared_ptr<ReportColumn const>> const& columns)
{
    std::vector<ReportSortDescriptor> descriptors;
    for (auto const& prototype : prototypes) {
        if (auto column = columns.find(prototype.kind); column != columns.end() && column->second)
            descriptors.emplace_back(column->second, prototype.descending);
    }
    return descriptors;
}

#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "frameworks/MoviraDatabase/ItemDurations.h"
#include "frameworks/MoviraUI/AbstractGroupedDataHolderGroup.h"

// The text charts and metrics show when there is nothing to draw.
struct GraphEmptyMessage {
    static std::string noData();
};

namespace graphdata {

// The groups of a holder's entries in bar order, as axis formatters take them.
template<typename Entry>
std::vector<std::shared_ptr<AbstractGroupedDataHolderGroup const>> groupsOf(std::vector<Entry> const* entries)
{
    std::vector<std::shared_ptr<AbstractGroupedDataHolderGroup const>> result;
    if (entries) {
        for (auto const& entry : *entries)
            result.push_back(std::make_shared<decltype(entry.group)>(entry.group));
    }
    return result;
}

}

// What a bar chart draws: one optional value per group of its grouper (seconds, or a score from
// -1 to 1), or, when there is nothing to draw, the text to show instead. Holders made from a
// range may also carry the range's total and its average per group.
template<typename Grouper>
struct GraphDataHolder {
    struct Entry {
        typename Grouper::Group group;
        std::optional<double> value {};
        bool operator==(Entry const&) const = default;
    };
    using Contents = std::variant<std::vector<Entry>, std::string>;

    Grouper grouper;
    Contents contents;
    std::optional<double> total {};
    std::optional<double> averagePerUnit {};

    std::vector<Entry> const* entries() const { return std::get_if<std::vector<Entry>>(&contents); }
    std::optional<std::string> emptyText() const
    {
        auto text = std::get_if<std::string>(&contents);
        return text ? std::optional<std::string>(*text) : std::nullopt;
    }
    // The groups in bar order, for axis formatters.
    std::vector<std::shared_ptr<AbstractGroupedDataHolderGroup const>> groups() const { return graphdata::groupsOf(entries()); }
    bool operator==(GraphDataHolder const&) const = default;
};

// What a stacked bar chart draws: per group the seconds of each item (a project, or an
// application by its id) and the group's total, or the text to show instead. Durations are
// listed in item order, each item once, only items with time.
template<typename Grouper>
struct StackedGraphDataHolder {
    struct Entry {
        typename Grouper::Group group;
        std::vector<std::pair<ItemDurations::Item, double>> durations {};
        double total = 0;
        bool operator==(Entry const&) const = default;
    };
    using Contents = std::variant<std::vector<Entry>, std::string>;

    Grouper grouper;
    Contents contents;

    std::vector<Entry> const* entries() const { return std::get_if<std::vector<Entry>>(&contents); }
    std::optional<std::string> emptyText() const
    {
        auto text = std::get_if<std::string>(&contents);
        return text ? std::optional<std::string>(*text) : std::nullopt;
    }
    std::vector<std::shared_ptr<AbstractGroupedDataHolderGroup const>> groups() const { return graphdata::groupsOf(entries()); }
    bool operator==(StackedGraphDataHolder const&) const = default;
};

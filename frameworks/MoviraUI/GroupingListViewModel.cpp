#include "frameworks/MoviraUI/GroupingListViewModel.h"

bool GroupingListViewModel::writeItems(Elements const& items, kit::Pasteboard& pasteboard)
{
    kit::Value::Array keys;
    for (auto const& item : items) {
        if (item && item->isEditable())
            keys.emplace_back(item->persistentKey());
    }
    if (keys.empty())
        return false;
    pasteboard.setPropertyList(kit::Value(std::move(keys)), kGroupingListElementsPasteboardType);
    return true;
}

std::vector<std::string> GroupingListViewModel::readElementKeys(kit::Pasteboard const& pasteboard)
{
    std::vector<std::string> keys;
    auto list = pasteboard.propertyListForType(kGroupingListElementsPasteboardType);
    if (!list || !list->arrayPointer())
        return keys;
    for (auto const& key : *list->arrayPointer()) {
        if (auto text = key.asText())
            keys.push_back(*text);
    }
    return keys;
}

kit::Result<Predicate> GroupingListViewModel::widenedRule(std::optional<std::string> const& current, std::vector<Predicate> const& added)
{
    std::vector<Predicate> rules;
    if (current) {
        auto parsed = Predicate::parse(*current);
        if (!parsed.ok())
            return parsed.error();
        rules.push_back(*parsed);
    }
    rules.insert(rules.end(), added.begin(), added.end());
    return mergeAsOrPredicate(rules, PredicateOptimizationLevel::flattenAndDeduplicate);
}

#include "frameworks/MoviraUI/ActivityHolder.h"

#include <algorithm>

#include "frameworks/MoviraDatabase/DurationFormatter.h"

namespace {

kit::Value idsValue(std::vector<std::int64_t> const& ids)
{
    kit::Value::Array array;
    for (auto id : ids)
        array.emplace_back(id);
    return array;
}

std::vector<std::int64_t> idsFrom(kit::Value const& value)
{
    std::vector<std::int64_t> ids;
    if (auto array = value.arrayPointer()) {
        for (auto const& item : *array) {
            if (auto id = item.asInteger())
                ids.push_back(*id);
        }
    }
    return ids;
}

void appendUnique(std::vector<std::int64_t>& ids, std::int64_t id)
{
    if (std::find(ids.begin(), ids.end(), id) == ids.end())
        ids.push_back(id);
}

}

bool ActivityHolder::writeToPasteboard(std::vector<Item> const& items, kit::Pasteboard& pasteboard) const
{
    std::string text;
    PasteboardActivities carried;
    for (auto const& item : items) {
        if (!item)
            continue;
        text += item->presentation().title + "\t" + DurationFormatter::positional.format(item->duration()) + "\n";
        for (auto const& entry : item->activities()) {
            if (auto app = entry.appActivity()) {
                if (std::find(carried.appActivityIDs.begin(), carried.appActivityIDs.end(), app->activity.id) == carried.appActivityIDs.end()) {
                    carried.appActivityIDs.push_back(app->activity.id);
                    carried.appActivitySpans.push_back({ app->activity.start, app->activity.end });
                }
            } else
                appendUnique(carried.taskActivityIDs, entry.taskActivity()->id);
        }
        for (auto& rule : item->predicates())
            carried.predicates.push_back(std::move(rule));
    }
    if (text.empty())
        return false;
    kit::Value::Array spans;
    for (auto const& span : carried.appActivitySpans)
        spans.emplace_back(kit::Value::Array { span.start.timeIntervalSince1970(), span.end.timeIntervalSince1970() });
    kit::Value::Array rules;
    for (auto const& rule : carried.predicates)
        rules.emplace_back(rule.textForm());
    pasteboard.setString(std::move(text), kit::kPasteboardTypeString);
    pasteboard.setPropertyList(kit::Value::Dictionary {
                                   { "appActivityIDs", idsValue(carried.appActivityIDs) },
                                   { "appActivitySpans", kit::Value(std::move(spans)) },
                                   { "taskActivityIDs", idsValue(carried.taskActivityIDs) },
                                   { "predicates", kit::Value(std::move(rules)) },
                               },
        kActivitiesPasteboardType);
    return true;
}

std::optional<PasteboardActivities> readPasteboardActivities(kit::Pasteboard const& pasteboard)
{
    auto list = pasteboard.propertyListForType(kActivitiesPasteboardType);
    if (!list || !list->dictionaryPointer())
        return std::nullopt;
    PasteboardActivities activities;
    activities.appActivityIDs = idsFrom((*list)["appActivityIDs"]);
    activities.taskActivityIDs = idsFrom((*list)["taskActivityIDs"]);
    if (auto spans = (*list)["appActivitySpans"].arrayPointer()) {
        for (auto const& span : *spans) {
            auto start = span[std::size_t(0)].asDouble();
            auto end = span[std::size_t(1)].asDouble();
            if (start && end)
                activities.appActivitySpans.push_back({ kit::Date(*start), kit::Date(*end) });
        }
    }
    if (auto rules = (*list)["predicates"].arrayPointer()) {
        // A rule that does not parse (a pasteboard written by hand) is left out, not guessed at.
        for (auto const& rule : *rules) {
            if (auto text = rule.asText()) {
                if (auto parsed = Predicate::parse(*text); parsed.ok())
                    activities.predicates.push_back(*parsed);
            }
        }
    }
    return activities;
}

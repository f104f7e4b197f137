#include "frameworks/MoviraDatabase/EntityRows.h"

#include <nlohmann/json.hpp>

namespace EntityRows {

Application application(SQLiteRow const& row, int first)
{
    Application value;
    value.id = row.integer(first);
    value.bundleIdentifier = row.optionalText(first + 1);
    value.executable = row.optionalText(first + 2);
    value.title = row.optionalText(first + 3);
    return value;
}

Device device(SQLiteRow const& row, int first)
{
    Device value;
    value.id = row.integer(first);
    value.identifier = row.text(first + 1);
    value.name = row.text(first + 2);
    return value;
}

AppActivity appActivity(SQLiteRow const& row, int first)
{
    AppActivity value;
    value.id = row.integer(first);
    value.start = row.date(first + 1);
    value.end = row.date(first + 2);
    value.applicationID = row.integer(first + 3);
    value.windowTitle = row.optionalText(first + 4);
    value.documentPath = row.optionalText(first + 5);
    value.documentTitle = row.optionalText(first + 6);
    value.url = row.optionalText(first + 7);
    value.pathComponents = decodePathComponents(row.text(first + 8));
    value.isPrivate = row.boolean(first + 9);
    value.isFullscreen = row.boolean(first + 10);
    value.deviceID = row.optionalInteger(first + 11);
    value.projectID = row.optionalInteger(first + 12);
    return value;
}

TaskActivity taskActivity(SQLiteRow const& row, int first)
{
    TaskActivity value;
    value.id = row.integer(first);
    value.start = row.date(first + 1);
    value.end = row.date(first + 2);
    value.title = row.optionalText(first + 3);
    value.notes = row.optionalText(first + 4);
    value.projectID = row.optionalInteger(first + 5);
    if (auto source = row.optionalText(first + 6))
        value.provenance.suggestionSource = ExtendableStringEnum<TaskActivity::SuggestionSource>::fromRawValue(*source);
    value.provenance.meetingApp = row.optionalText(first + 7);
    value.provenance.meetingService = row.optionalText(first + 8);
    value.provenance.meetingTitle = row.optionalText(first + 9);
    value.provenance.calendarTitle = row.optionalText(first + 10);
    value.deletedDate = row.optionalDate(first + 11);
    return value;
}

Project project(SQLiteRow const& row, int first)
{
    Project value;
    value.id = row.integer(first);
    value.parentID = row.optionalInteger(first + 1);
    value.order = row.integer(first + 2);
    value.title = row.text(first + 3);
    value.color = row.optionalText(first + 4);
    value.productivityScore = row.real(first + 5);
    value.isArchived = row.boolean(first + 6);
    value.isSample = row.boolean(first + 7);
    return value;
}

std::string encodePathComponents(std::vector<std::string> const& components)
{
    // Invalid UTF-8 in a component (a window title read from another program) is replaced
    // rather than refused: the activity is still worth keeping.
    return nlohmann::json(components).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> decodePathComponents(std::string const& json)
{
    auto parsed = nlohmann::json::parse(json, nullptr, false);
    std::vector<std::string> components;
    if (!parsed.is_array())
        return components;
    for (auto const& element : parsed) {
        if (element.is_string())
            components.push_back(element.get<std::string>());
    }
    return components;
}

}

#include "frameworks/MoviraUI/ActivityTable.h"

#include <algorithm>
#include <sstream>

#include "frameworks/MoviraLegacy/MVDurationToStringFormatter.h"
#include "kit/foundation/DateFormatter.h"

namespace {

std::string padded(std::string const& text, std::size_t width)
{
    auto shown = ActivityTable::displayWidth(text);
    return shown >= width ? text : text + std::string(width - shown, ' ');
}

std::string applicationName(Application const& application)
{
    if (application.title && !application.title->empty())
        return *application.title;
    if (application.bundleIdentifier)
        return *application.bundleIdentifier;
    return application.executable.value_or("?");
}

// The window title, or for applications that describe their window by path components (a
// chat's workspace and channel), those.
std::string windowDescription(AppActivity const& activity)
{
    if (activity.windowTitle && !activity.windowTitle->empty())
        return *activity.windowTitle;
    std::string joined;
    for (auto const& component : activity.pathComponents)
        joined += (joined.empty() ? "" : " › ") + component;
    return joined;
}

std::string documentOrURL(AppActivity const& activity)
{
    if (activity.url)
        return *activity.url;
    if (activity.documentPath)
        return *activity.documentPath;
    return activity.documentTitle.value_or("");
}

}

std::size_t ActivityTable::displayWidth(std::string const& text)
{
    std::size_t width = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80)
            ++width;
    }
    return width;
}

std::string ActivityTable::alignedColumns(std::vector<std::vector<std::string>> const& rows)
{
    std::vector<std::size_t> widths;
    for (auto const& row : rows) {
        widths.resize(std::max(widths.size(), row.size()), 0);
        for (std::size_t column = 0; column < row.size(); ++column)
            widths[column] = std::max(widths[column], displayWidth(row[column]));
    }
    std::ostringstream table;
    for (auto const& row : rows) {
        std::string line;
        for (std::size_t column = 0; column < row.size(); ++column) {
            bool last = column + 1 == row.size();
            line += last ? row[column] : padded(row[column], widths[column]) + "  ";
        }
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        table << line << '\n';
    }
    return table.str();
}

std::string ActivityTable::text(std::vector<AppActivityWithStrings> const& activities)
{
    kit::DateFormatter time("HH:mm:ss");
    std::vector<std::vector<std::string>> rows { { "Start", "Duration", "Application", "Window title", "Document or URL" } };
    for (auto const& entry : activities) {
        auto const& activity = entry.activity;
        rows.push_back({
            time.string(activity.start),
            MVDurationToStringFormatter::shortStringForDuration(activity.duration(), 2, false),
            applicationName(entry.application),
            windowDescription(activity),
            documentOrURL(activity),
        });
    }
    return alignedColumns(rows);
}

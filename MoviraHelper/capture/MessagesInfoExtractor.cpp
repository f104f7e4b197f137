#include "MoviraHelper/capture/MessagesInfoExtractor.h"

#include <optional>
#include <string>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/foundation/Regex.h"

namespace {

// "Team Chat (12 new)": a final parenthesised part that starts with a number and a blank.
kit::Regex const& unreadCountSuffixExpression()
{
    static auto const expression = kit::Regex::mustCompile(R"(^(.+) \(\d+ .+\)$)");
    return expression;
}

kit::AXElementRef firstChildWithRole(kit::AXElementRef const& element, std::string_view role)
{
    return firstElementWithRole(axChildren(element), role);
}

// The description of the first cell of the conversation selected in the window's table.
std::optional<std::string> selectedConversationDescription(kit::AXElementRef const& window)
{
    auto splitGroup = firstChildWithRole(window, MessagesInfoExtractor::kSplitGroupRole);
    auto scrollArea = firstChildWithRole(splitGroup, kit::kAXScrollAreaRole);
    if (!scrollArea)
        return std::nullopt;
    auto table = firstElementWithRole(axElementsAttribute(scrollArea, MessagesInfoExtractor::kContentsAttribute),
        kit::kAXTableRole);
    if (!table)
        return std::nullopt;
    auto row = firstElementWithRole(axSelectedRows(table), kit::kAXRowRole);
    auto cell = firstChildWithRole(row, MessagesInfoExtractor::kCellRole);
    if (!cell)
        return std::nullopt;
    auto description = axDescription(cell);
    if (!description || description->empty())
        return std::nullopt;
    return description;
}

std::string conversationName(std::string const& description)
{
    return description.substr(0, description.find(MessagesInfoExtractor::kDescriptionSeparator));
}

}

void MessagesInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    if (auto const& details = activity.details(); details && details->windowTitle())
        details->setWindowTitle(unreadCountSuffixExpression().replacingMatches(*details->windowTitle(), "$1"));

    auto const& windows = activity.accessibilityWindows();
    if (!windows || windows->empty())
        return;
    for (auto const& window : *windows) {
        auto description = selectedConversationDescription(window);
        if (!description)
            continue;
        if (auto const& details = activity.details())
            details->setPathComponents({ conversationName(*description) });
        return;
    }
}

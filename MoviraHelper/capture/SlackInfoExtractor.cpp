#include "MoviraHelper/capture/SlackInfoExtractor.h"

#include <algorithm>
#include <optional>
#include <ranges>
#include <string>
#include <string_view>
#include <vector>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "frameworks/MoviraDatabase/StringHelpers.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/foundation/Regex.h"

namespace {

// A pattern that does not compile turns its clean-up step off; it never stops the tracker.
std::optional<kit::Regex> compileOrNothing(std::string_view pattern)
{
    return kit::Regex::compile(pattern).toOptional();
}

// The running time of a call in the title: "12:34" or "1:02:03".
std::optional<kit::Regex> const& durationExpression()
{
    static auto const expression = compileOrNothing(R"(^\d?\d?:?\d\d:\d\d$)");
    return expression;
}

// A leading marker ("! general") in front of the channel's name.
std::optional<kit::Regex> const& markerPrefixExpression()
{
    static auto const expression = compileOrNothing(R"(^(^|!) (.*)$)");
    return expression;
}

// "3 new items" trailing the title.
std::optional<kit::Regex> const& leadingNumberExpression()
{
    static auto const expression = compileOrNothing(R"(^\d+ .+$)");
    return expression;
}

// Slack draws its content in a web view; when the capture found no title, the web content's
// title is the one the user sees.
void fillWindowTitleFromWebContent(MVActivity& activity)
{
    auto const& windows = activity.accessibilityWindows();
    if (!windows)
        return;
    enableAdvancedAccessibilityForActivity(activity, DefaultsTool::Use);
    for (auto const& window : *windows) {
        webAreasOfWindow(window, &activity, SlackInfoExtractor::kWebAreaOffsetX, SlackInfoExtractor::kWebAreaOffsetY);
        if (!activity.details() || activity.details()->windowTitle())
            return;
    }
}

std::vector<std::string> pathOfTitle(std::string const& title)
{
    auto separator = title.find(SlackInfoExtractor::kPreferredSeparator) != std::string::npos
        ? SlackInfoExtractor::kPreferredSeparator
        : SlackInfoExtractor::kFallbackSeparator;
    auto components = componentsSeparatedBy(title, separator);
    std::erase(components, SlackInfoExtractor::kApplicationName);
    std::erase_if(components, [](std::string const& component) { return matches(component, durationExpression()); });
    for (auto& component : components) {
        auto match = firstMatch(component, markerPrefixExpression());
        if (match && match->numberOfRanges() >= 3)
            component = match->groupText(2).value_or("");
    }
    if (components.size() >= 2 && matches(components.back(), leadingNumberExpression()))
        components.pop_back();
    std::ranges::reverse(components);
    return components;
}

}

void SlackInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    if (!activity.details() || !activity.details()->windowTitle())
        fillWindowTitleFromWebContent(activity);

    auto const& details = activity.details();
    if (!details || !details->windowTitle())
        return;
    auto path = pathOfTitle(*details->windowTitle());
    if (path.empty())
        return;
    details->setWindowTitle(std::nullopt);
    details->setPathComponents(std::move(path));
}

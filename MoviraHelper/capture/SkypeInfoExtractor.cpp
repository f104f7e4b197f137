#include "MoviraHelper/capture/SkypeInfoExtractor.h"

#include <optional>
#include <string>
#include <string_view>

#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"

namespace {

kit::AXElementRef firstChildWithRole(kit::AXElementRef const& element, std::string_view role)
{
    return firstElementWithRole(axChildren(element), role);
}

std::size_t numberOfPieces(std::string_view text, std::string_view separator)
{
    std::size_t pieces = 1;
    for (auto found = text.find(separator); found != std::string_view::npos;
        found = text.find(separator, found + separator.size()))
        ++pieces;
    return pieces;
}

bool isDescribedConversationButton(kit::AXElementRef const& button, std::string const& help)
{
    if (help.empty())
        return false;
    auto description = axDescription(button);
    return description && description->starts_with(help)
        && numberOfPieces(*description, SkypeInfoExtractor::kDescriptionSeparator)
        >= static_cast<std::size_t>(SkypeInfoExtractor::kMinimumDescriptionPieces);
}

// Rule A: a button whose help text begins its longer description.
std::optional<std::string> nameOfDescribedButton(AXElements const& containerChildren)
{
    for (auto const& child : containerChildren) {
        if (axRole(child) != kit::kAXButtonRole)
            continue;
        auto help = axHelp(child);
        if (help && isDescribedConversationButton(child, *help))
            return help;
    }
    return std::nullopt;
}

// Rule B: the container's heading.
std::optional<std::string> nameOfHeading(AXElements const& containerChildren)
{
    auto title = axTitle(firstElementWithRole(containerChildren, kAXHeadingRole));
    if (!title || title->empty())
        return std::nullopt;
    return title;
}

std::optional<std::string> visibleLabelOfButton(kit::AXElementRef const& button)
{
    auto text = firstChildWithRole(firstChildWithRole(button, kit::kAXGroupRole), kit::kAXStaticTextRole);
    return text ? axValue(text) : std::nullopt;
}

// Rule C: the first button of the inner group whose help text equals its visible label. A
// button with neither counts as such a button too, and then yields nothing.
std::optional<std::string> nameOfLabelledButton(AXElements const& containerChildren)
{
    auto inner = firstElementWithRole(containerChildren, kit::kAXGroupRole);
    if (!inner)
        return std::nullopt;
    for (auto const& child : axChildren(inner)) {
        if (axRole(child) != kit::kAXButtonRole)
            continue;
        if (axHelp(child) != visibleLabelOfButton(child))
            continue;
        auto help = axHelp(child);
        if (!help || help->empty())
            return std::nullopt;
        return help;
    }
    return std::nullopt;
}

std::optional<std::string> conversationNameOfWindow(kit::AXElementRef const& window, MVActivity& activity)
{
    auto webAreas = webAreasOfWindow(window, &activity, SkypeInfoExtractor::kWebAreaOffsetX,
        SkypeInfoExtractor::kWebAreaOffsetY);
    if (webAreas.empty())
        return std::nullopt;
    auto container = firstChildWithRole(firstChildWithRole(webAreas.front(), kit::kAXGroupRole), kit::kAXGroupRole);
    if (!container)
        return std::nullopt;
    auto children = axChildren(container);
    if (auto name = nameOfDescribedButton(children))
        return name;
    if (auto name = nameOfHeading(children))
        return name;
    return nameOfLabelledButton(children);
}

}

void SkypeInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    if (HelperPreferences::sharedInstance()->getBool(kEnabledKey) == false)
        return;
    auto const& windows = activity.accessibilityWindows();
    if (!windows)
        return;
    enableAdvancedAccessibilityForActivity(activity, DefaultsTool::Use);
    for (auto const& window : *windows) {
        auto name = conversationNameOfWindow(window, activity);
        if (!name)
            continue;
        if (auto const& details = activity.details())
            details->setPathComponents({ std::move(*name) });
        return;
    }
}

#include "MoviraHelper/capture/NotionInfoExtractor.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "MoviraHelper/capture/AXAttributeReader.h"
#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"

namespace {

constexpr auto kAXLinkRole = "AXLink";

// The outermost web content holds the page: the nearest web area above the one found, or the
// one found when nothing above it is web content.
kit::AXElementRef pageArea(kit::AXElementRef const& webArea)
{
    auto current = AXAttributeReader::parent(webArea);
    for (std::size_t depth = 0; current && depth < kMaximumAccessibilityWalkDepth; ++depth) {
        if (AXAttributeReader::role(current) == kAXWebAreaRole)
            return current;
        current = AXAttributeReader::parent(current);
    }
    return webArea;
}

kit::AXElementRef firstGroupThreeLevelsDown(kit::AXElementRef element)
{
    for (int level = 0; level < 3 && element; ++level)
        element = firstElementWithRole(axChildren(element), kit::kAXGroupRole);
    return element;
}

// The breadcrumb's items: a fixed nesting of groups below the inner web area of the page.
AXElements breadcrumbItems(kit::AXElementRef const& page)
{
    auto groups = elementsWithRole(axChildren(page), kit::kAXGroupRole);
    for (int level = 0; level < 2; ++level)
        groups = elementsWithRole(axChildrenOfElements(groups), kit::kAXGroupRole);
    auto innerWebArea = firstElementWithRole(axChildrenOfElements(groups), kAXWebAreaRole);
    auto top = firstGroupThreeLevelsDown(innerWebArea);
    if (!top)
        return {};
    auto rows = elementsWithRole(axChildren(top), kit::kAXGroupRole);
    if (rows.size() < 2)
        return {};
    auto row = firstGroupThreeLevelsDown(rows[1]);
    if (!row)
        return {};
    return axChildren(row);
}

std::vector<std::string> breadcrumbTexts(AXElements const& items)
{
    std::vector<std::string> components;
    for (auto const& item : items) {
        auto element = item;
        if (AXAttributeReader::role(item) == kit::kAXGroupRole) {
            auto children = axElementsAttribute(item, kit::kAXChildrenAttribute);
            if (children.empty())
                continue;
            element = children.front();
        }
        auto role = AXAttributeReader::role(element);
        if (!role)
            continue;
        if (*role == kAXLinkRole) {
            if (auto title = AXAttributeReader::textValue(element, kit::kAXTitleAttribute); title && !title->empty())
                components.push_back(std::move(*title));
            continue;
        }
        if (*role != kit::kAXButtonRole)
            continue;
        // The button names the page itself, so it ends the breadcrumb.
        auto children = axElementsAttribute(element, kit::kAXChildrenAttribute);
        if (children.empty())
            continue;
        auto text = axValue(firstElementWithRole(axChildren(children.front()), kit::kAXStaticTextRole));
        if (text && !text->empty()) {
            components.push_back(std::move(*text));
            break;
        }
    }
    return components;
}

std::vector<std::string> componentsOfWindow(kit::AXElementRef const& window, MVActivity& activity)
{
    auto webAreas = webAreasOfWindow(window, &activity, NotionInfoExtractor::kWebAreaHitTestOffsetX,
        NotionInfoExtractor::kWebAreaHitTestOffsetY);
    if (webAreas.empty())
        return {};
    return breadcrumbTexts(breadcrumbItems(pageArea(webAreas.front())));
}

}

void NotionInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    auto const& windows = activity.accessibilityWindows();
    if (!windows)
        return;
    enableAdvancedAccessibilityForActivity(activity, DefaultsTool::Use);
    for (auto const& window : *windows) {
        auto components = componentsOfWindow(window, activity);
        if (components.empty())
            continue;
        if (auto const& details = activity.details())
            details->setPathComponents(std::move(components));
        return;
    }
    auto const& details = activity.details();
    if (!details)
        return;
    auto const& title = details->windowTitle();
    if (title && !title->empty() && !details->documentPath())
        details->setDocumentPath(title);
}

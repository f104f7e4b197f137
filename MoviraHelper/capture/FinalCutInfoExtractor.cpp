#include "MoviraHelper/capture/FinalCutInfoExtractor.h"

#include <algorithm>
#include <cstddef>
#include <string_view>
#include <utility>

#include "MoviraHelper/capture/AXAttributeReader.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/foundation/Geometry.h"

namespace {

constexpr auto kAXSplitGroupRole = "AXSplitGroup";
constexpr auto kAXCellRole = "AXCell";
constexpr auto kAXContentsAttribute = "AXContents";
constexpr auto kAXDisclosedByRowAttribute = "AXDisclosedByRow";

// Of the inner split groups' children, the one reaching highest on the screen: the browser sits
// above the timeline, whatever order the application lists them in.
kit::AXElementRef topmostPane(AXElements const& innerSplitGroups)
{
    std::vector<std::pair<kit::AXElementRef, kit::Rect>> candidates;
    for (auto const& candidate : axChildrenOfElements(innerSplitGroups))
        candidates.emplace_back(candidate, AXAttributeReader::frame(candidate));
    if (candidates.empty())
        return nullptr;
    std::stable_sort(candidates.begin(), candidates.end(),
        [](auto const& left, auto const& right) { return left.second.maxY() > right.second.maxY(); });
    return candidates.front().first;
}

AXElements innerSplitGroupsOfWindow(kit::AXElementRef const& window)
{
    auto outer = firstElementWithRole(axChildren(window), kAXSplitGroupRole);
    if (!outer)
        return {};
    AXElements inner;
    for (auto const& group : elementsWithRole(axChildren(outer), kit::kAXGroupRole)) {
        if (auto splitGroup = firstElementWithRole(axElementsAttribute(group, kit::kAXChildrenAttribute), kAXSplitGroupRole))
            inner.push_back(std::move(splitGroup));
    }
    return inner;
}

// Only the first outline held by a scroll area counts, selected row or not.
kit::AXElementRef firstSelectedRow(AXElements const& paneSplitGroups)
{
    for (auto const& scrollArea : elementsWithRole(axChildrenOfElements(paneSplitGroups), kit::kAXScrollAreaRole)) {
        auto outline = firstElementWithRole(axElementsAttribute(scrollArea, kAXContentsAttribute), kit::kAXOutlineRole);
        if (outline)
            return firstElementWithRole(axSelectedRows(outline), kit::kAXRowRole);
    }
    return nullptr;
}

kit::AXElementRef secondSelectedRow(AXElements const& paneSplitGroups)
{
    auto groups = elementsWithRole(axChildrenOfElements(paneSplitGroups), kit::kAXGroupRole);
    auto splitGroup = firstElementWithRole(axChildrenOfElements(groups), kAXSplitGroupRole);
    auto scrollArea = firstElementWithRole(axChildren(splitGroup), kit::kAXScrollAreaRole);
    auto outline = firstElementWithRole(axChildren(scrollArea), kit::kAXOutlineRole);
    return firstElementWithRole(axSelectedRows(outline), kit::kAXRowRole);
}

std::vector<std::string> componentsOfWindow(kit::AXElementRef const& window)
{
    auto pane = topmostPane(innerSplitGroupsOfWindow(window));
    if (!pane)
        return {};
    auto paneContents = axChildren(firstElementWithRole(axChildren(pane), kAXSplitGroupRole));
    auto paneSplitGroups = elementsWithRole(axChildrenOfElements(paneContents), kAXSplitGroupRole);

    std::vector<std::string> components;
    for (auto const& row : { firstSelectedRow(paneSplitGroups), secondSelectedRow(paneSplitGroups) }) {
        if (!row)
            continue;
        auto texts = FinalCutInfoExtractor::textsOfElements(FinalCutInfoExtractor::disclosingRowChain(row));
        components.insert(components.end(), texts.begin(), texts.end());
    }
    return components;
}

std::optional<std::string> nonEmptyValue(kit::AXElementRef const& element)
{
    auto value = axValue(element);
    if (!value || value->empty())
        return std::nullopt;
    return value;
}

std::optional<std::string> firstTextAtDepth(kit::AXElementRef const& element, std::size_t depth)
{
    auto children = axChildren(element);
    if (children.empty() || depth >= kMaximumAccessibilityWalkDepth)
        return std::nullopt;
    if (auto text = nonEmptyValue(firstElementWithRole(children, kit::kAXTextFieldRole)))
        return text;
    if (auto text = nonEmptyValue(firstElementWithRole(children, kit::kAXStaticTextRole)))
        return text;
    if (auto cell = firstElementWithRole(children, kAXCellRole)) {
        if (auto text = firstTextAtDepth(cell, depth + 1))
            return text;
    }
    if (auto group = firstElementWithRole(children, kit::kAXGroupRole))
        return firstTextAtDepth(group, depth + 1);
    return std::nullopt;
}

}

void FinalCutInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    auto const& windows = activity.accessibilityWindows();
    if (!windows)
        return;
    for (auto const& window : *windows) {
        // What an earlier step found stands; nothing more is read then.
        if (auto const& details = activity.details(); details && !details->pathComponents().empty())
            return;
        auto components = componentsOfWindow(window);
        if (components.empty())
            continue;
        if (auto const& details = activity.details())
            details->setPathComponents(std::move(components));
        return;
    }
}

std::optional<std::string> FinalCutInfoExtractor::firstTextOfElement(kit::AXElementRef const& element)
{
    return firstTextAtDepth(element, 0);
}

std::vector<std::string> FinalCutInfoExtractor::textsOfElements(AXElements const& elements)
{
    std::vector<std::string> texts;
    for (auto const& element : elements) {
        if (auto text = firstTextOfElement(element))
            texts.push_back(std::move(*text));
    }
    return texts;
}

AXElements FinalCutInfoExtractor::disclosingRowChain(kit::AXElementRef const& row)
{
    AXElements chain;
    auto current = row;
    // A row disclosed by one of its own descendants would never end the walk.
    while (current && chain.size() < kMaximumAccessibilityWalkDepth) {
        chain.insert(chain.begin(), current);
        auto value = AXAttributeReader::value(current, kAXDisclosedByRowAttribute);
        current = value ? asAccessibilityElement(*value) : nullptr;
    }
    return chain;
}

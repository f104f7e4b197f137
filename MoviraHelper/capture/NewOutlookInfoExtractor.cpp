#include "MoviraHelper/capture/NewOutlookInfoExtractor.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "MoviraHelper/capture/AXAttributeReader.h"
#include "frameworks/MoviraDatabase/StringHelpers.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/foundation/Localization.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/OnceValue.h"

namespace {

constexpr auto kAXSplitGroupRole = "AXSplitGroup";
constexpr auto kAXCellRole = "AXCell";
constexpr auto kAXImageRole = "AXImage";
constexpr auto kAXDisclosedByRowAttribute = "AXDisclosedByRow";
constexpr auto kBadTranslationLogKey = "NewOutlookInfoExtractor.messageSummaryExpression";

kit::OnceValue<kit::Regex> g_messageSummaryExpression;

kit::Regex compileMessageSummaryExpression()
{
    auto pattern = kit::localized(NewOutlookInfoExtractor::kMessageSummaryPattern,
        NewOutlookInfoExtractor::kMessageSummaryPatternComment);
    auto compiled = kit::Regex::compile(pattern);
    if (compiled)
        return std::move(compiled).value();
    kit::logOnce(kBadTranslationLogKey, kit::LogLevel::Error,
        fmt::format("The message summary pattern of the language \"{}\" does not compile ({}): \"{}\"; the English "
                    "pattern is used instead.",
            kit::Localization::currentLanguage(), compiled.error().message, pattern));
    return kit::Regex::mustCompile(NewOutlookInfoExtractor::kMessageSummaryPattern);
}

std::optional<std::string> nonEmpty(std::optional<std::string> text)
{
    if (!text || text->empty())
        return std::nullopt;
    return text;
}

kit::AXElementRef firstChildWithRole(kit::AXElementRef const& element, std::string_view role)
{
    return firstElementWithRole(axChildren(element), role);
}

bool hasChildWithRole(AXElements const& elements, std::string_view role)
{
    return std::any_of(elements.begin(), elements.end(), [role](auto const& element) { return axRole(element) == role; });
}

// The text a folder row shows, in a static text or text field below its first cell.
std::optional<std::string> textOfOutlineRow(kit::AXElementRef const& row)
{
    auto cell = firstElementWithRole(axElementsAttribute(row, kit::kAXChildrenAttribute), kAXCellRole);
    if (!cell)
        return std::nullopt;
    for (auto const& element : axChildrenOfElements(axChildren(cell))) {
        auto role = AXAttributeReader::role(element);
        if (role == kit::kAXStaticTextRole || role == kit::kAXTextFieldRole)
            return nonEmpty(axValue(element));
    }
    return std::nullopt;
}

// The selected folder and the folders it is nested in, outermost first; empty unless exactly one
// row is selected.
std::vector<std::string> rowPath(AXElements const& elements)
{
    auto outline = firstChildWithRole(firstElementWithRole(elements, kit::kAXScrollAreaRole), kit::kAXOutlineRole);
    auto selected = axElementsAttribute(outline, kit::kAXSelectedRowsAttribute);
    if (selected.size() != 1)
        return {};
    std::vector<std::string> path;
    auto row = selected.front();
    for (std::size_t depth = 0; row && depth < kMaximumAccessibilityWalkDepth; ++depth) {
        if (auto text = textOfOutlineRow(row))
            path.push_back(std::move(*text));
        auto parent = AXAttributeReader::value(row, kAXDisclosedByRowAttribute);
        row = parent ? asAccessibilityElement(*parent) : nullptr;
    }
    std::reverse(path.begin(), path.end());
    return path;
}

struct SenderAndSubject {
    std::optional<std::string> sender;
    std::optional<std::string> subject;
};

// The selected row of the message list, by its description, else the sender by the title of
// the row's picture.
void readSelectedMessageRow(AXElements const& groups, SenderAndSubject& found)
{
    if (groups.empty())
        return;
    auto scrollArea = firstChildWithRole(groups.front(), kit::kAXScrollAreaRole);
    auto table = firstChildWithRole(scrollArea, kit::kAXTableRole);
    auto rows = axElementsAttribute(table, kit::kAXSelectedRowsAttribute);
    if (rows.empty())
        return;
    auto cell = firstElementWithRole(axElementsAttribute(rows.front(), kit::kAXChildrenAttribute), kAXCellRole);
    if (!cell)
        return;
    if (auto description = axDescription(cell)) {
        if (auto match = firstMatch(*description, NewOutlookInfoExtractor::messageSummaryExpression())) {
            found.sender = nonEmpty(match->groupText(2));
            found.subject = nonEmpty(match->groupText(1));
        }
    }
    if (!found.sender)
        found.sender = nonEmpty(axTitle(firstChildWithRole(cell, kAXImageRole)));
}

// A message shown with pop-up buttons in its header keeps sender and subject in text fields.
void readPopUpLayout(AXElements const& area, SenderAndSubject& found)
{
    auto field = firstChildWithRole(firstElementWithRole(area, kit::kAXScrollAreaRole), kit::kAXTextFieldRole);
    found.sender = nonEmpty(axValue(firstChildWithRole(field, kit::kAXStaticTextRole)));
    if (!found.subject)
        found.subject = nonEmpty(axValue(firstElementWithRole(area, kit::kAXTextFieldRole)));
}

// The reading pane beside the list.
void readReadingPane(AXElements const& area, AXElements const& groups, SenderAndSubject& found)
{
    if (groups.size() < 2)
        return;
    auto pane = axChildren(groups[1]);
    if (!found.sender) {
        // With buttons in the list's scroll area the sender is the last text of the pane.
        bool fromTheEnd = hasChildWithRole(axChildren(firstElementWithRole(area, kit::kAXScrollAreaRole)), kit::kAXButtonRole);
        auto texts = axChildren(firstElementWithRole(pane, kit::kAXScrollAreaRole));
        if (fromTheEnd)
            std::reverse(texts.begin(), texts.end());
        auto text = firstElementWithRole(texts, kit::kAXStaticTextRole);
        found.sender = nonEmpty(axValue(firstChildWithRole(text, kit::kAXButtonRole)));
    }
    if (!found.subject)
        found.subject = nonEmpty(axValue(firstElementWithRole(pane, kit::kAXStaticTextRole)));
}

SenderAndSubject senderAndSubjectOfMessageArea(kit::AXElementRef const& messageArea)
{
    auto area = axChildren(messageArea);
    AXElements groups;
    for (auto const& child : area) {
        if (axRole(child) == kit::kAXGroupRole)
            groups.push_back(child);
    }
    SenderAndSubject found;
    readSelectedMessageRow(groups, found);
    if (found.sender && found.subject)
        return found;
    if (!found.sender && hasChildWithRole(area, kAXPopUpButtonRole)) {
        readPopUpLayout(area, found);
        if (found.sender)
            return found;
    }
    readReadingPane(area, groups, found);
    return found;
}

void append(std::vector<std::string>& result, SenderAndSubject found)
{
    if (found.sender)
        result.push_back(std::move(*found.sender));
    if (found.subject)
        result.push_back(std::move(*found.subject));
}

}

void NewOutlookInfoExtractor::writeDetailsForActivity(MVActivity& activity)
{
    auto const& windows = activity.accessibilityWindows();
    if (!windows)
        return;
    for (auto const& window : *windows) {
        auto outer = firstElementWithRole(axElementsAttribute(window, kit::kAXChildrenAttribute), kAXSplitGroupRole);
        if (!outer)
            continue;
        auto elements = axElementsAttribute(outer, kit::kAXChildrenAttribute);
        auto inner = firstElementWithRole(elements, kAXSplitGroupRole);
        auto result = inner ? detailsFromNestedSplitGroup(axElementsAttribute(inner, kit::kAXChildrenAttribute))
                            : detailsFromSplitGroup(elements);
        if (result.empty())
            continue;
        if (auto const& details = activity.details())
            details->setPathComponents(std::move(result));
        return;
    }
}

std::vector<std::string> NewOutlookInfoExtractor::detailsFromNestedSplitGroup(AXElements const& elements)
{
    auto result = rowPath(elements);
    if (auto messageArea = firstElementWithRole(elements, kAXSplitGroupRole))
        append(result, senderAndSubjectOfMessageArea(messageArea));
    return result;
}

std::vector<std::string> NewOutlookInfoExtractor::detailsFromSplitGroup(AXElements const& elements)
{
    SenderAndSubject found;
    if (!elements.empty() && axRole(elements.front()) == kit::kAXGroupRole) {
        auto const& first = elements.front();
        auto text = firstChildWithRole(firstChildWithRole(first, kit::kAXScrollAreaRole), kit::kAXStaticTextRole);
        found.sender = nonEmpty(axValue(firstChildWithRole(text, kit::kAXButtonRole)));
        found.subject = nonEmpty(axValue(firstChildWithRole(first, kit::kAXStaticTextRole)));
    } else {
        auto field = firstChildWithRole(firstElementWithRole(elements, kit::kAXScrollAreaRole), kit::kAXTextFieldRole);
        found.sender = nonEmpty(axValue(firstChildWithRole(field, kit::kAXStaticTextRole)));
        found.subject = nonEmpty(axValue(firstElementWithRole(elements, kit::kAXTextFieldRole)));
    }
    std::vector<std::string> result;
    append(result, std::move(found));
    return result;
}

kit::Regex const& NewOutlookInfoExtractor::messageSummaryExpression()
{
    return g_messageSummaryExpression.get(compileMessageSummaryExpression);
}

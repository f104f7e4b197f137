#include "MoviraHelper/capture/AccessibilityToolkit.h"

#include <mutex>

#include "MoviraHelper/capture/AXAttributeReader.h"
#include "frameworks/MoviraLegacy/HelperPreferences.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/Process.h"
#include "kit/foundation/UserDefaults.h"

namespace {

// Whole-subtree walks also stop after this many elements: a tree whose elements list the same
// children several times grows exponentially with depth, which a depth bound alone does not
// tame. Far above the largest real windows, whose web pages reach some ten thousand elements.
constexpr std::size_t kMaximumAccessibilityWalkElements = 100'000;

struct WalkBudget {
    std::size_t elementsLeft = kMaximumAccessibilityWalkElements;
    bool take()
    {
        if (elementsLeft == 0)
            return false;
        --elementsLeft;
        return true;
    }
};

kit::AXElementRef firstToolbarDescendant(kit::AXElementRef const& element, std::size_t depth, WalkBudget& budget)
{
    if (!budget.take())
        return nullptr;
    if (axRole(element) == kit::kAXToolbarRole)
        return element;
    if (depth >= kMaximumAccessibilityWalkDepth)
        return nullptr;
    for (auto const& child : axChildren(element)) {
        if (auto found = firstToolbarDescendant(child, depth + 1, budget))
            return found;
    }
    return nullptr;
}

std::string axTreeDescription(kit::AXElementRef const& element, std::size_t depth, WalkBudget& budget)
{
    std::string text = axElementDescription(element);
    text += '\n';
    if (depth >= kMaximumAccessibilityWalkDepth)
        return text;
    auto children = axChildren(element);
    bool first = true;
    for (std::size_t index = 0; index < children.size(); ++index) {
        if (!budget.take())
            break;
        auto prefix = "|\t(" + std::to_string(index) + ") ";
        auto childText = axTreeDescription(children[index], depth + 1, budget);
        std::size_t start = 0;
        while (true) {
            auto end = childText.find('\n', start);
            if (!first)
                text += '\n';
            first = false;
            text += prefix;
            if (end == std::string::npos) {
                text.append(childText, start, std::string::npos);
                break;
            }
            text.append(childText, start, end - start);
            start = end + 1;
        }
    }
    return text;
}

// Process-wide settings of the toolkit: the defaults tool and the hint, set by the tracker.
struct ToolkitSettings {
    std::mutex mutex;
    std::optional<std::filesystem::path> defaultsToolPath;
    std::function<void()> hintHandler;
};

ToolkitSettings& settings()
{
    static ToolkitSettings instance;
    return instance;
}

kit::OnceValue<bool> g_shouldSetManualAccessibility;

// Read once, by the first application that gets advanced accessibility.
bool shouldSetManualAccessibility()
{
    return g_shouldSetManualAccessibility.get([] {
        return HelperPreferences::sharedInstance()->getBool(kShouldSetManualAccessibilityKey).value_or(false);
    });
}

void showAdvancedAccessibilityHint()
{
    std::function<void()> handler;
    {
        auto& state = settings();
        std::lock_guard lock(state.mutex);
        handler = state.hintHandler;
    }
    if (handler)
        handler();
}

// The platform's defaults tool writes the flag in the way the other program reads it; a tool
// that is missing or fails changes nothing, and the domain write that follows still happens.
void writeVoiceOverFlagWithDefaultsTool(std::string const& bundleIdentifier)
{
    kit::Process::Configuration configuration;
    configuration.executable = defaultsToolPath();
    configuration.arguments = { "write", bundleIdentifier, kVoiceOverOnOffKey, "-bool", "true" };
    configuration.standardOutput = kit::Process::Stream::Discard;
    configuration.standardError = kit::Process::Stream::Discard;
    auto process = kit::Process::launch(std::move(configuration));
    if (process)
        process.value()->waitUntilExit();
}

bool voiceOverFlagIsSet(std::string const& bundleIdentifier)
{
    return kit::UserDefaults::forDomain(bundleIdentifier)->boolForKey(kVoiceOverOnOffKey).value_or(false);
}

void appendPair(std::string& line, char const* key, std::optional<std::string> const& value)
{
    if (!value || value->empty())
        return;
    if (!line.empty())
        line += ' ';
    line.append(key).append("='").append(*value).append("'");
}

}

AXElements axElementsAttribute(kit::AXElementRef const& element, std::string const& attribute)
{
    auto value = AXAttributeReader::value(element, attribute);
    if (!value)
        return {};
    auto const* array = value->arrayPointer();
    if (!array)
        return {};
    AXElements elements;
    elements.reserve(array->size());
    for (auto const& entry : *array) {
        auto item = asAccessibilityElement(entry);
        if (!item)
            return {};
        elements.push_back(std::move(item));
    }
    return elements;
}

std::optional<std::string> axRoleAttribute(kit::AXElementRef const& element, std::string const& attribute)
{
    return AXAttributeReader::textValue(element, attribute);
}

std::optional<std::string> axStringAttribute(kit::AXElementRef const& element, std::string const& attribute)
{
    return AXAttributeReader::textValue(element, attribute);
}

kit::AXElementRef asAccessibilityElement(kit::Value const& value)
{
    return kit::AXElement::fromValue(value);
}

namespace {

bool boolAttribute(kit::AXElementRef const& element, std::string const& attribute)
{
    auto value = AXAttributeReader::value(element, attribute);
    return value && value->asBool().value_or(false);
}

}

AXElements axChildren(kit::AXElementRef const& element)
{
    return axElementsAttribute(element, kit::kAXChildrenAttribute);
}

AXElements axChildrenInNavigationOrder(kit::AXElementRef const& element)
{
    return axElementsAttribute(element, kAXChildrenInNavigationOrderAttribute);
}

AXElements axWindows(kit::AXElementRef const& element)
{
    return axElementsAttribute(element, kit::kAXWindowsAttribute);
}

AXElements axSelectedRows(kit::AXElementRef const& element)
{
    return axElementsAttribute(element, kit::kAXSelectedRowsAttribute);
}

kit::AXElementRef axParent(kit::AXElementRef const& element)
{
    auto value = AXAttributeReader::value(element, kit::kAXParentAttribute);
    return value ? asAccessibilityElement(*value) : nullptr;
}

std::optional<std::string> axRole(kit::AXElementRef const& element)
{
    return axRoleAttribute(element, kit::kAXRoleAttribute);
}

std::optional<std::string> axSubrole(kit::AXElementRef const& element)
{
    return axRoleAttribute(element, kit::kAXSubroleAttribute);
}

std::optional<std::string> axTitle(kit::AXElementRef const& element)
{
    return axStringAttribute(element, kit::kAXTitleAttribute);
}

std::optional<std::string> axValue(kit::AXElementRef const& element)
{
    return axStringAttribute(element, kit::kAXValueAttribute);
}

std::optional<std::string> axDescription(kit::AXElementRef const& element)
{
    return axStringAttribute(element, kit::kAXDescriptionAttribute);
}

std::optional<std::string> axHelp(kit::AXElementRef const& element)
{
    return axStringAttribute(element, kit::kAXHelpAttribute);
}

std::optional<std::string> axRoleDescription(kit::AXElementRef const& element)
{
    return axStringAttribute(element, kit::kAXRoleDescriptionAttribute);
}

std::optional<std::string> axIdentifier(kit::AXElementRef const& element)
{
    return axStringAttribute(element, kit::kAXIdentifierAttribute);
}

std::optional<std::string> axDOMIdentifier(kit::AXElementRef const& element)
{
    return axStringAttribute(element, kAXDOMIdentifierAttribute);
}

bool axFocused(kit::AXElementRef const& element)
{
    return boolAttribute(element, kit::kAXFocusedAttribute);
}

bool axEnhancedUserInterface(kit::AXElementRef const& element)
{
    return boolAttribute(element, kAXEnhancedUserInterfaceAttribute);
}

AXElements axChildrenOfElements(AXElements const& elements)
{
    AXElements all;
    for (auto const& element : elements) {
        auto children = axChildren(element);
        all.insert(all.end(), children.begin(), children.end());
    }
    return all;
}

AXElements elementsWithRole(AXElements const& elements, std::string_view role)
{
    AXElements kept;
    for (auto const& element : elements) {
        if (axRole(element) == role)
            kept.push_back(element);
    }
    return kept;
}

kit::AXElementRef firstElementWithRole(AXElements const& elements, std::string_view role)
{
    for (auto const& element : elements) {
        if (AXAttributeReader::role(element) == role)
            return element;
    }
    return nullptr;
}

kit::AXElementRef firstToolbarDescendant(kit::AXElementRef const& element)
{
    WalkBudget budget;
    return firstToolbarDescendant(element, 0, budget);
}

bool isWebArea(kit::AXElementRef const& element)
{
    return axRole(element) == kAXWebAreaRole;
}

std::vector<std::string> windowTitlesOfWindows(AXElements const& windows)
{
    std::vector<std::string> titles;
    for (auto const& window : windows) {
        if (auto title = AXAttributeReader::textValue(window, kit::kAXTitleAttribute))
            titles.push_back(std::move(*title));
    }
    return titles;
}

std::vector<std::string> windowTitlesOfApplications(
    std::vector<std::shared_ptr<kit::RunningApplication>> const& applications)
{
    std::vector<std::string> titles;
    for (auto const& application : applications) {
        if (!application)
            continue;
        auto element = kit::AXElement::application(application->processIdentifier());
        if (!element)
            continue;
        for (auto& title : windowTitlesOfWindows(axWindows(element.value()))) {
            if (!title.empty())
                titles.push_back(std::move(title));
        }
    }
    return titles;
}

AXElements webAreasOfWindow(kit::AXElementRef const& window, MVActivity* activity, double dx, double dy)
{
    AXElements scrollAreas;
    for (auto const& child : axChildren(window)) {
        if (AXAttributeReader::role(child) == kit::kAXScrollAreaRole)
            scrollAreas.push_back(child);
    }
    AXElements webAreas;
    for (auto const& element : axChildrenOfElements(scrollAreas)) {
        if (isWebArea(element))
            webAreas.push_back(element);
    }

    if (webAreas.empty()) {
        if (auto application = axParent(window)) {
            auto origin = AXAttributeReader::origin(window);
            auto hit = application->elementAtPosition({ origin.x + dx, origin.y + dy });
            auto element = hit ? hit.value() : nullptr;
            for (std::size_t depth = 0; element && depth <= kMaximumAccessibilityWalkDepth; ++depth) {
                if (isWebArea(element)) {
                    webAreas.push_back(element);
                    break;
                }
                element = AXAttributeReader::parent(element);
            }
        }
    }

    if (activity && activity->details() && !activity->details()->windowTitle()) {
        for (auto const& webArea : webAreas) {
            auto title = AXAttributeReader::textValue(webArea, kit::kAXTitleAttribute);
            if (title && !title->empty()) {
                activity->details()->setWindowTitle(std::move(title));
                break;
            }
        }
    }
    return webAreas;
}

std::string axElementDescription(kit::AXElementRef const& element)
{
    std::string line;
    appendPair(line, "role", axRole(element));
    appendPair(line, "subrole", axSubrole(element));
    appendPair(line, "title", axTitle(element));
    appendPair(line, "help", axHelp(element));
    appendPair(line, "label", axDescription(element));
    appendPair(line, "value", axValue(element));
    appendPair(line, "domIdentifier", axDOMIdentifier(element));
    return line;
}

std::string axTreeDescription(kit::AXElementRef const& element)
{
    WalkBudget budget;
    budget.take();
    return axTreeDescription(element, 0, budget);
}

void enableAdvancedAccessibilityForActivity(MVActivity const& activity, DefaultsTool defaultsTool)
{
    auto const& windows = activity.accessibilityWindows();
    if (!windows || windows->empty() || !windows->front())
        return;
    auto application = axParent(windows->front());
    if (!application)
        return;
    auto const& running = activity.application();
    auto bundleIdentifier = running ? running->bundleIdentifier() : std::nullopt;
    if (!bundleIdentifier)
        return;
    setVoiceOverFlagForApplication(application, *bundleIdentifier, defaultsTool);
}

void setVoiceOverFlagForApplication(kit::AXElementRef const& application, std::string const& bundleIdentifier,
    DefaultsTool defaultsTool)
{
    if (!HelperPreferences::sharedInstance()->advancedAccessibilityTrackingEnabled())
        return;
    auto change = VoiceOverFlagChange::Unchanged;
    // Every name opens a domain here; an empty one stands for none.
    bool const canOpenDomain = !bundleIdentifier.empty();
    if (defaultsTool == DefaultsTool::Use && (!canOpenDomain || !voiceOverFlagIsSet(bundleIdentifier))) {
        writeVoiceOverFlagWithDefaultsTool(bundleIdentifier);
        change = VoiceOverFlagChange::Changed;
    }
    if (canOpenDomain && !voiceOverFlagIsSet(bundleIdentifier)) {
        auto domain = kit::UserDefaults::forDomain(bundleIdentifier);
        domain->set(kVoiceOverOnOffKey, true);
        domain->synchronize();
        change = VoiceOverFlagChange::Changed;
    }
    enableAdvancedAccessibility(change, application);
}

void enableAdvancedAccessibility(VoiceOverFlagChange change, kit::AXElementRef const& application)
{
    if (change == VoiceOverFlagChange::Unchanged && axEnhancedUserInterface(application))
        return;
    showAdvancedAccessibilityHint();
    AXAttributeReader::setTextValue(application, kAXEnhancedUserInterfaceAttribute, "1");
    if (shouldSetManualAccessibility())
        AXAttributeReader::setNumberValue(application, kAXManualAccessibilityAttribute, kit::Value(true));
}

void setAdvancedAccessibilityHintHandler(std::function<void()> handler)
{
    auto& state = settings();
    std::lock_guard lock(state.mutex);
    state.hintHandler = std::move(handler);
}

void setDefaultsToolPath(std::optional<std::filesystem::path> path)
{
    auto& state = settings();
    std::lock_guard lock(state.mutex);
    state.defaultsToolPath = std::move(path);
}

std::filesystem::path defaultsToolPath()
{
    auto& state = settings();
    std::lock_guard lock(state.mutex);
    return state.defaultsToolPath.value_or(kDefaultsToolPath);
}

#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/desktop/AXElement.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/Value.h"

class MVActivity;

// How the extractors read other programs' user interfaces: typed readers of the attributes they
// need, searches over element arrays and subtrees, the web areas of a window, one-line and tree
// descriptions for the diagnostic dumps, and the switching on of advanced accessibility in
// another program. Nothing here reports an error: a failed read gives the reader's empty
// result (an empty array, none, false). A null element reads as one without attributes.
// Element results that may be absent are null references.

using AXElements = std::vector<kit::AXElementRef>;

// Roles and attributes the platform has no constant for.
constexpr auto kAXHeadingRole = "AXHeading";
constexpr auto kAXLandmarkBannerRole = "AXLandmarkBanner";
constexpr auto kAXWebAreaRole = "AXWebArea";
constexpr auto kAXPopUpButtonRole = "AXPopUpButton";
constexpr auto kAXTextAttachmentRole = "AXTextAttachment";
constexpr auto kAXApplicationTimerRole = "AXApplicationTimer";
constexpr auto kAXChildrenInNavigationOrderAttribute = "AXChildrenInNavigationOrder";
constexpr auto kAXFullScreenAttribute = "AXFullScreen";
constexpr auto kAXEnhancedUserInterfaceAttribute = "AXEnhancedUserInterface";
constexpr auto kAXManualAccessibilityAttribute = "AXManualAccessibility";
constexpr auto kAXDOMIdentifierAttribute = "AXDOMIdentifier";

// The flag in another program's defaults domain that makes it believe a screen reader runs.
constexpr auto kVoiceOverOnOffKey = "voiceOverOnOffKey";
// Tracker setting: also set "AXManualAccessibility" when switching on advanced accessibility.
constexpr auto kShouldSetManualAccessibilityKey = "fakeVoiceOverEnabled_shouldSetManualAccessibility";
// Where the defaults tool lies unless setDefaultsToolPath says otherwise.
constexpr auto kDefaultsToolPath = "/usr/bin/defaults";

// Walks over another program's tree (parent chains, subtree searches, tree descriptions) stop
// this many levels deep, so that a cyclic or absurdly deep tree cannot hang a tick.
constexpr std::size_t kMaximumAccessibilityWalkDepth = 64;

// Generic readers: each named reader below is one of these applied to one attribute.
// An array whose entries are all elements, else empty.
AXElements axElementsAttribute(kit::AXElementRef const& element, std::string const& attribute);
// The value when it is text, else none.
std::optional<std::string> axRoleAttribute(kit::AXElementRef const& element, std::string const& attribute);
// The value when it is text, else none (never a number's description).
std::optional<std::string> axStringAttribute(kit::AXElementRef const& element, std::string const& attribute);
// The element a value holds, else null.
kit::AXElementRef asAccessibilityElement(kit::Value const& value);

AXElements axChildren(kit::AXElementRef const& element);
AXElements axChildrenInNavigationOrder(kit::AXElementRef const& element);
AXElements axWindows(kit::AXElementRef const& element);
AXElements axSelectedRows(kit::AXElementRef const& element);
kit::AXElementRef axParent(kit::AXElementRef const& element);
std::optional<std::string> axRole(kit::AXElementRef const& element);
std::optional<std::string> axSubrole(kit::AXElementRef const& element);
std::optional<std::string> axTitle(kit::AXElementRef const& element);
std::optional<std::string> axValue(kit::AXElementRef const& element);
std::optional<std::string> axDescription(kit::AXElementRef const& element);
std::optional<std::string> axHelp(kit::AXElementRef const& element);
std::optional<std::string> axRoleDescription(kit::AXElementRef const& element);
std::optional<std::string> axIdentifier(kit::AXElementRef const& element);
std::optional<std::string> axDOMIdentifier(kit::AXElementRef const& element);
// Bool attributes: false when missing or not a Bool.
bool axFocused(kit::AXElementRef const& element);
bool axEnhancedUserInterface(kit::AXElementRef const& element);

// axChildren of each element, concatenated in order.
AXElements axChildrenOfElements(AXElements const& elements);
// The first element whose role is `role`; null when none is.
kit::AXElementRef firstElementWithRole(AXElements const& elements, std::string_view role);
// The elements with the role, in order.
AXElements elementsWithRole(AXElements const& elements, std::string_view role);
// The element itself when it is a toolbar, else the first toolbar of its subtree, depth first.
kit::AXElementRef firstToolbarDescendant(kit::AXElementRef const& element);
bool isWebArea(kit::AXElementRef const& element);
// The title text of each window, in order; windows without a text title are skipped, empty
// titles kept.
std::vector<std::string> windowTitlesOfWindows(AXElements const& windows);
// The non-empty window titles of every application's windows, application after application.
std::vector<std::string> windowTitlesOfApplications(
    std::vector<std::shared_ptr<kit::RunningApplication>> const& applications);
// The web areas of a window: those held by its scroll areas, else the one at or above the element
// under the point (dx, dy) away from the window's origin. With an activity that has no window
// title yet, the first non-empty title among them becomes its window title.
AXElements webAreasOfWindow(kit::AXElementRef const& window, MVActivity* activity, double dx, double dy);

// role='AXButton' title='OK' ...: the element's non-empty role, subrole, title, help, label,
// value and DOM identifier.
std::string axElementDescription(kit::AXElementRef const& element);
// The element's line, a line break, then each child's tree with every line prefixed by
// "|\t(<index>) ".
std::string axTreeDescription(kit::AXElementRef const& element);

// Whether to write the defaults flag with the defaults tool as well as through the domain.
enum class DefaultsTool { Use, Skip };
// Whether the caller changed anything on the way to enableAdvancedAccessibility.
enum class VoiceOverFlagChange { Unchanged, Changed };

// Switches on advanced accessibility in the application of the activity's first window.
void enableAdvancedAccessibilityForActivity(MVActivity const& activity, DefaultsTool defaultsTool);
// With advanced accessibility tracking enabled: sets "voiceOverOnOffKey" in the application's
// defaults domain and then its accessibility attributes. Blocks while the defaults tool runs.
void setVoiceOverFlagForApplication(kit::AXElementRef const& application, std::string const& bundleIdentifier,
    DefaultsTool defaultsTool);
// Sets "AXEnhancedUserInterface" (and, when the tracker's setting asks, "AXManualAccessibility")
// on the application element, unless nothing changed and the program already has it.
void enableAdvancedAccessibility(VoiceOverFlagChange change, kit::AXElementRef const& application);

// Shows the user the hint that advanced accessibility tracking is now at work; installed by the
// tracker at start-up (the hint lives with the tracking loop). Without one, no hint is shown.
void setAdvancedAccessibilityHintHandler(std::function<void()> handler);

// The defaults tool run by setVoiceOverFlagForApplication; nullopt restores kDefaultsToolPath.
// A tool that is missing or fails is passed over: the flag is then written through the domain.
void setDefaultsToolPath(std::optional<std::filesystem::path> path);
std::filesystem::path defaultsToolPath();

#include "MoviraHelper/capture/MVInfoExtractorCurrentActivity.h"

#include "frameworks/MoviraLegacy/MVHelper.h"

#include <array>
#include <initializer_list>
#include <vector>

#include "MoviraHelper/capture/AXAttributeReader.h"
#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "MoviraHelper/capture/GeneralAccessibilityInfoExtractor.h"
#include "MoviraHelper/capture/MVInfoExtractor.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "kit/desktop/AXConstants.h"
#include "kit/desktop/AXElement.h"
#include "kit/desktop/Screens.h"
#include "kit/desktop/WindowList.h"
#include "kit/desktop/Workspace.h"
#include "kit/foundation/OnceValue.h"
#include "kit/foundation/Regex.h"
#include "kit/foundation/UserDefaults.h"

namespace {

using Capture = MVInfoExtractorCurrentActivity;

constexpr auto kFinderBundleIdentifier = "com.apple.finder";
constexpr auto kMailBundleIdentifier = "com.apple.mail";
// Web applications of this browser are read from the window list alone.
constexpr auto kBraveWebApplicationPrefix = "com.brave.Browser.app.";
// Our own programs' windows say nothing about whether accessibility works for others.
constexpr auto kOwnProgramMarker = "Movira";
// Window-list entries named so say nothing of what the user works on.
constexpr auto kActivityWindowPrefix = "Activity window for";

constexpr std::initializer_list<char const*> kAlwaysIgnoredBundleIdentifiers = {
    "com.apple.loginwindow",
    "com.apple.securityagent",
    "com.apple.UnmountAssistantAgent",
    "com.apple.UserNotificationCenter",
    "com.apple.systemuiserver",
    "com.apple.ScreenSaver.Engine",
    "com.apple.coreservices.uiagent",
    "com.apple.WebKit.PluginHost",
    "com.apple.AutomatorRunner",
    "com.apple.frameworks.diskimages.uiagent",
    "com.apple.iCal.helper",
    "com.apple.dock",
    "com.apple.dashboard.client",
    "com.apple.dock.syncclient",
    "com.apple.dashboard.installer",
    "com.apple.dashboard.widgetadvisory",
    "com.apple.FontRegistryUIAgent",
    "com.apple.eap8021x.eaptlstrust",
    "com.apple.NetAuthAgent",
    "com.apple.airport.helper",
    "com.apple.FollowUpUI",
    "com.apple.SecurityAgent",
    "com.apple.locationmenu",
};
constexpr std::initializer_list<char const*> kAlwaysIgnoredExecutableNames = { "ccc_helper" };
constexpr std::initializer_list<char const*> kNoWindowTitleBundleIdentifiers = {
    "info.quenfold.MoviraHelper",
    "info.quenfold.Movira-parvex.MoviraHelper",
    "com.blizzard.Starcraft",
};

// Process-wide, used by one capture at a time (the loop's thread), so without locks.
struct CaptureState {
    Capture::Statistics statistics;
};

kit::OnceValue<std::set<std::string>> g_alwaysIgnoredBundleIdentifiers;
kit::OnceValue<std::set<std::string>> g_alwaysIgnoredExecutableNames;
kit::OnceValue<std::set<std::string>> g_noWindowTitleBundleIdentifiers;
kit::OnceValue<bool> g_messagingTimeoutSet;

CaptureState& state()
{
    static CaptureState instance;
    return instance;
}

// The capture looks the settings up once and reads each switch from them.
bool isOn(kit::UserDefaults& settings, std::string const& key)
{
    return settings.boolForKey(key).value_or(false);
}

// The built-in entries plus the texts of the array under `key`; anything else stored there is
// passed over, so that a damaged setting never costs the built-in list.
std::set<std::string> makeList(std::initializer_list<char const*> builtIn, std::string const& key)
{
    std::set<std::string> list(builtIn.begin(), builtIn.end());
    auto extra = kit::UserDefaults::standard()->arrayForKey(key);
    if (!extra)
        return list;
    for (auto const& entry : *extra) {
        if (auto const* text = entry.textPointer())
            list.insert(*text);
    }
    return list;
}

std::set<std::string> const& lazyList(kit::OnceValue<std::set<std::string>>& list,
    std::initializer_list<char const*> builtIn, std::string const& key)
{
    return list.get([&] { return makeList(builtIn, key); });
}

bool contains(std::set<std::string> const& list, std::optional<std::string> const& text)
{
    return text && list.contains(*text);
}

bool startsWith(std::optional<std::string> const& text, std::string_view prefix)
{
    return text && text->starts_with(prefix);
}

bool isEmptyOrMissing(std::optional<std::string> const& text)
{
    return !text || text->empty();
}

bool isAlwaysIgnored(MVActivity const& activity)
{
    // Both lists are built by the first capture, whichever of them decides it, so that their
    // settings are read at the same moment.
    auto const& bundleIdentifiers = Capture::alwaysIgnoredApplicationBundleIdentifiers();
    auto const& executableNames = Capture::alwaysIgnoredApplicationExecutableNames();
    if (contains(bundleIdentifiers, activity.applicationBundleIdentifier()))
        return true;
    auto const& executable = activity.applicationExecutableURL();
    if (!executable)
        return false;
    return executableNames.contains(executable->filename().string());
}

bool isFinder(MVActivity const& activity)
{
    return activity.applicationBundleIdentifier() == kFinderBundleIdentifier;
}

std::vector<kit::Size> screenSizes()
{
    std::vector<kit::Size> sizes;
    for (auto const& screen : kit::desktop::screens())
        sizes.push_back(screen.frame.size);
    return sizes;
}

bool isScreenSized(kit::Size size, std::vector<kit::Size> const& screens)
{
    for (auto const& screen : screens) {
        if (screen == size)
            return true;
    }
    return false;
}

bool mayUseAccessibility(MVActivity const& activity)
{
    // Read even while accessibility is not trusted, so the set holds the settings of the first
    // capture and not of the first trusted one.
    auto const& withoutAccessibility = MVInfoExtractor::noAccessibilityApplicationBundleIdentifiers();
    if (!MVHelper::accessibilityAvailable())
        return false;
    auto const& bundleIdentifier = activity.applicationBundleIdentifier();
    if (contains(withoutAccessibility, bundleIdentifier))
        return false;
    return !startsWith(bundleIdentifier, kBraveWebApplicationPrefix);
}

// Bounds every later accessibility call of the program, so that an application that does not
// answer cannot hold up a tick for long.
void setMessagingTimeoutOnce()
{
    g_messagingTimeoutSet.get([] {
        auto seconds = kit::UserDefaults::standard()->doubleForKey(Capture::kGlobalAccessibilityTimeoutKey);
        if (auto systemWide = kit::AXElement::systemWide())
            (void)systemWide->setMessagingTimeout(seconds.value_or(Capture::kDefaultGlobalAccessibilityTimeout));
        return true;
    });
}

// A sheet stands for the window that owns it. A chain of parents that ends, or runs absurdly
// deep, without reaching anything but sheets gives no window.
kit::AXElementRef owningWindow(kit::AXElementRef candidate)
{
    for (std::size_t depth = 0; candidate && depth <= kMaximumAccessibilityWalkDepth; ++depth) {
        if (AXAttributeReader::role(candidate) != kit::kAXSheetRole)
            return candidate;
        candidate = AXAttributeReader::parent(candidate);
    }
    return nullptr;
}

// The main window first, then the focused one; both count once when they share an identifier
// and twice when they have none.
std::vector<kit::AXElementRef> windowList(std::vector<kit::AXElementRef> const& candidates)
{
    std::vector<kit::AXElementRef> windows;
    std::set<std::string> identifiers;
    for (auto const& candidate : candidates) {
        auto window = owningWindow(candidate);
        if (!window)
            continue;
        auto identifier = AXAttributeReader::textValue(window, kit::kAXIdentifierAttribute);
        if (identifier && !identifiers.insert(*identifier).second)
            continue;
        windows.push_back(std::move(window));
    }
    return windows;
}

void noteWindowFetch(MVActivity const& activity, kit::AXElementRef const& application, bool fetched)
{
    auto& statistics = state().statistics;
    auto const& bundleIdentifier = activity.applicationBundleIdentifier();
    if (fetched) {
        if (bundleIdentifier && bundleIdentifier->find(kOwnProgramMarker) != std::string::npos)
            return;
        statistics.hasSuccessfullyFetchedAccessibilityWindow = true;
        statistics.lastSuccessfulAccessibilityWindowFetch = kit::Date::now();
        statistics.unsuccessfulWindowFetchesSinceLastSuccessful = 0;
        return;
    }
    statistics.lastApplicationWithoutWindow = bundleIdentifier;
    ++statistics.unsuccessfulWindowFetchesSinceLastSuccessful;
    // Asked once more only for the reason, which the accessibility check reports.
    auto again = application->copyAttributeValue(kit::kAXMainWindowAttribute);
    if (again)
        return;
    auto code = kit::axErrorOf(again.error());
    if (code != kit::AXError::Success)
        statistics.lastWindowFetchError = static_cast<std::int64_t>(code);
}

void readWindow(MVActivity& activity, kit::AXElementRef const& window, std::vector<kit::Size> const& screens)
{
    if (!activity.isFullscreen()) {
        auto fullScreen = AXAttributeReader::value(window, kAXFullScreenAttribute);
        activity.setFullscreen(fullScreen && fullScreen->asBool().value_or(false));
    }
    if (!activity.isFullscreen() && !isFinder(activity) && isScreenSized(AXAttributeReader::size(window), screens))
        activity.setFullscreen(true);

    auto const& details = activity.details();
    if (!details)
        return;
    auto& statistics = state().statistics;
    if (!details->windowTitle()) {
        details->setWindowTitle(AXAttributeReader::textValue(window, kit::kAXTitleAttribute));
        if (details->windowTitle())
            statistics.hasSuccessfullyUsedAccessibility = true;
    }
    if (!details->documentPath()) {
        details->setDocumentPath(AXAttributeReader::textValue(window, kit::kAXDocumentAttribute));
        if (details->documentPath())
            statistics.hasSuccessfullyUsedAccessibility = true;
    }
}

void readAccessibilityWindows(MVActivity& activity, std::vector<kit::Size> const& screens)
{
    auto& statistics = state().statistics;
    statistics.hasEnteredAccessibilityBranchAtAll = true;
    setMessagingTimeoutOnce();

    auto created = kit::AXElement::application(activity.applicationProcessIdentifier());
    if (!created)
        return;
    // The same application element every tick, so that reads of its unchanged windows are kept.
    auto application = AXAttributeReader::remembered(created.value());
    if (!application)
        return;
    statistics.hasSuccessfullyFetchedAccessibilityApplication = true;

    std::vector<kit::AXElementRef> candidates;
    for (auto const* attribute : { kit::kAXMainWindowAttribute, kit::kAXFocusedWindowAttribute }) {
        if (auto value = AXAttributeReader::value(application, attribute)) {
            if (auto window = asAccessibilityElement(*value))
                candidates.push_back(std::move(window));
        }
    }
    auto windows = windowList(candidates);
    noteWindowFetch(activity, application, !candidates.empty());

    activity.setAccessibilityWindows(windows);
    for (auto const& window : windows)
        readWindow(activity, window, screens);
    GeneralAccessibilityInfoExtractor::extractAdditionalInformationFor(activity);
}

void requestScreenCaptureAccessIfAsked(kit::UserDefaults& settings)
{
    if (!isOn(settings, Capture::kShouldRequestScreenCaptureAccessKey))
        return;
    if (!kit::WindowList::preflightScreenCaptureAccess())
        (void)kit::WindowList::requestScreenCaptureAccess();
}

// The on-screen window list, front to back, names the application's windows even where the
// accessibility interface may not be used; without screen-recording access it names none.
void readWindowListEntries(MVActivity& activity, std::vector<kit::Size> const& screens)
{
    auto const& details = activity.details();
    auto const processIdentifier = static_cast<long long>(activity.applicationProcessIdentifier());
    auto const entries = kit::WindowList::copyWindowInfo(
        kit::WindowListOption::OnScreenOnly | kit::WindowListOption::ExcludeDesktopElements);
    for (auto const& entry : entries) {
        if (entry[kit::kWindowOwnerPIDKey].asInteger() != processIdentifier)
            continue;
        if (entry[kit::kWindowSharingStateKey].asInteger() == static_cast<long long>(kit::WindowSharingState::None))
            continue;
        auto name = entry[kit::kWindowNameKey].asText();
        if (startsWith(name, kActivityWindowPrefix))
            continue;
        if (details && !isEmptyOrMissing(name) && isEmptyOrMissing(details->windowTitle()))
            details->setWindowTitle(name);
        // As for the accessibility windows: a Finder window is full screen by its own flag only,
        // never by its size.
        if (isFinder(activity))
            continue;
        auto const& bounds = entry[kit::kWindowBoundsKey];
        auto width = bounds[kit::kWindowBoundsWidth].asDouble();
        auto height = bounds[kit::kWindowBoundsHeight].asDouble();
        if (width && height && isScreenSized(kit::Size { *width, *height }, screens))
            activity.setFullscreen(true);
    }
}

void readWindowDetails(MVActivity& activity, kit::UserDefaults& settings)
{
    auto const screens = screenSizes();
    if (mayUseAccessibility(activity))
        readAccessibilityWindows(activity, screens);
    requestScreenCaptureAccessIfAsked(settings);
    auto const& details = activity.details();
    // Only a missing title sends the capture to the window list; an empty one was still read.
    if (details && !details->windowTitle() && !isOn(settings, Capture::kSkipWindowTitleExtractionKey))
        readWindowListEntries(activity, screens);
}

// Compiled once per process; an unsaved-changes marker ("*", "— Edited", "Edited - ") goes for
// every application.
std::array<kit::Regex, 3> const& titleCleanupPatterns()
{
    static std::array<kit::Regex, 3> const patterns {
        kit::Regex::mustCompile(R"(\*$)"),
        kit::Regex::mustCompile(R"(\s?[-–—]\s?Edited$)"),
        kit::Regex::mustCompile(R"(^Edited\s?[-–—]\s?)"),
    };
    return patterns;
}

// Mail puts the number of messages after a mailbox's name: «Inbox (12 messages)».
kit::Regex const& mailTitleCleanupPattern()
{
    static kit::Regex const pattern = kit::Regex::mustCompile(R"(\s?\(\d[^()]+\)$)");
    return pattern;
}

// Text each pattern needs in order to match: most titles hold none, and then no matcher runs.
constexpr std::array<std::string_view, 3> kTitleCleanupLiterals = { "*", "Edited", "Edited" };
constexpr std::string_view kMailTitleCleanupLiteral = "(";

std::string removingMatches(std::string text, kit::Regex const& pattern, std::string_view requiredLiteral)
{
    if (text.find(requiredLiteral) == std::string::npos)
        return text;
    return pattern.replacingMatches(text, "");
}

std::string cleanedTitle(std::string text, bool removesMessageCount)
{
    auto const& patterns = titleCleanupPatterns();
    for (std::size_t i = 0; i < patterns.size(); ++i)
        text = removingMatches(std::move(text), patterns[i], kTitleCleanupLiterals[i]);
    if (removesMessageCount)
        text = removingMatches(std::move(text), mailTitleCleanupPattern(), kMailTitleCleanupLiteral);
    return text;
}

// The last title of one kind and its cleaned form: a window keeps its title for many ticks.
struct CleanedTitleMemo {
    std::string title;
    bool removesMessageCount = false;
    std::string cleaned;
    bool filled = false;
};

// The cleaned form of `title`, computed again only when it is not the memo's title.
std::string const& cleaned(std::string const& title, bool removesMessageCount, CleanedTitleMemo& memo)
{
    if (!memo.filled || memo.title != title || memo.removesMessageCount != removesMessageCount) {
        memo.cleaned = cleanedTitle(title, removesMessageCount);
        memo.title = title;
        memo.removesMessageCount = removesMessageCount;
        memo.filled = true;
    }
    return memo.cleaned;
}

}

std::shared_ptr<MVActivity> MVInfoExtractorCurrentActivity::currentActivity()
{
    auto const settings = kit::UserDefaults::standard();
    if (isOn(*settings, kSkipAllTrackingKey))
        return nullptr;
    auto application = kit::Workspace::shared().frontmostApplication();
    if (!application)
        return nullptr;
    auto activity = MVActivity::create(std::move(application));

    if (isAlwaysIgnored(*activity)) {
        auto& statistics = state().statistics;
        ++statistics.numberOfTimesWeHaveSeenAlwaysIgnoredApplications;
        statistics.lastAlwaysIgnoredApplication = activity->applicationBundleIdentifier();
        return nullptr;
    }

    auto const& noWindowTitle = noWindowTitleApplicationBundleIdentifiers();
    auto const skipsWindows
        = isOn(*settings, kSkipAccessibilityTrackingKey) || contains(noWindowTitle, activity->applicationBundleIdentifier());
    if (!skipsWindows)
        readWindowDetails(*activity, *settings);

    if (!isOn(*settings, kSkipTrackingPostprocessingKey))
        cleanUpTitles(*activity);
    return activity;
}

MVInfoExtractorCurrentActivity::Statistics const& MVInfoExtractorCurrentActivity::statistics()
{
    return state().statistics;
}

std::set<std::string> const& MVInfoExtractorCurrentActivity::alwaysIgnoredApplicationBundleIdentifiers()
{
    return lazyList(g_alwaysIgnoredBundleIdentifiers, kAlwaysIgnoredBundleIdentifiers,
        kExtraAlwaysIgnoredApplicationBundleIdentifiersKey);
}

std::set<std::string> const& MVInfoExtractorCurrentActivity::alwaysIgnoredApplicationExecutableNames()
{
    return lazyList(g_alwaysIgnoredExecutableNames, kAlwaysIgnoredExecutableNames,
        kExtraAlwaysIgnoredApplicationExecutableNamesKey);
}

std::set<std::string> const& MVInfoExtractorCurrentActivity::noWindowTitleApplicationBundleIdentifiers()
{
    return lazyList(g_noWindowTitleBundleIdentifiers, kNoWindowTitleBundleIdentifiers,
        kExtraNoWindowTitleApplicationBundleIdentifiersKey);
}

void MVInfoExtractorCurrentActivity::cleanUpTitles(MVActivity& activity)
{
    auto const& details = activity.details();
    if (!details)
        return;
    // Per thread, so that captures on different threads (tests) never share one.
    thread_local CleanedTitleMemo windowTitles;
    thread_local CleanedTitleMemo documentTitles;
    if (auto const& title = details->windowTitle()) {
        if (auto const& clean = cleaned(*title, false, windowTitles); clean != *title)
            details->setWindowTitle(clean);
    }
    bool isMail = activity.applicationBundleIdentifier() == kMailBundleIdentifier;
    if (auto const& title = details->documentTitle()) {
        if (auto const& clean = cleaned(*title, isMail, documentTitles); clean != *title)
            details->setDocumentTitle(clean);
    }
}

void MVInfoExtractorCurrentActivity::resetForTesting()
{
    state().statistics = {};
}

std::shared_ptr<MVActivity> MVInfoExtractor::currentActivity()
{
    return MVInfoExtractorCurrentActivity::currentActivity();
}

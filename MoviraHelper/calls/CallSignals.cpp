#include "MoviraHelper/calls/CallSignals.h"

#include <algorithm>
#include <cctype>
#include <mutex>

#include "MoviraHelper/calls/RunningCallDetectorSettings.h"
#include "MoviraHelper/capture/AccessibilityToolkit.h"
#include "frameworks/MoviraDatabase/ApplicationList.h"
#include "frameworks/MoviraDatabase/StringHelpers.h"
#include "frameworks/MoviraLegacy/MVActivity.h"
#include "frameworks/MoviraUI/TitlePrefixesAndSuffixes.h"
#include "kit/desktop/AXConstants.h"
#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/ProcessInfo.h"
#include "kit/foundation/Regex.h"

namespace {

constexpr auto kSlackCallTitlePattern = R"(^.* \| (.+) \| (\d?\d?:?\d\d:\d\d)$)";
constexpr auto kCallTimerPattern = R"(^\d?\d?:?\d?\d:\d\d(\s.+)?$)";

constexpr auto kTeamsTitleSuffix = " | Microsoft Teams";
constexpr auto kSpeakerMark = " \xF0\x9F\x94\x8A"; // a blank and U+1F50A
constexpr auto kWherebyTitleMark = " Whereby";
constexpr auto kMeetTitleName = "Meet";
constexpr auto kHyphenSeparator = " - ";
constexpr auto kEnDashSeparator = " \xE2\x80\x93 "; // blank, U+2013, blank
constexpr auto kTeamsBodyDOMIdentifier = "child-window-body";
constexpr auto kTeamsCallDurationDOMIdentifier = "call-duration-custom";
constexpr auto kFaceTimeWindowIdentifier = "FaceTimeWindow";
constexpr auto kOpaqueProviderGroupRole = "AXOpaqueProviderGroup";
constexpr auto kLeftToRightEmbedding = "\xE2\x80\xAA"; // U+202A
constexpr auto kPopDirectionalFormatting = "\xE2\x80\xAC"; // U+202C

// Compiled once; a pattern that fails to compile is absent and matches nothing.
std::optional<kit::Regex> const& compiledOnce(std::once_flag& flag, std::optional<kit::Regex>& storage, char const* pattern)
{
    std::call_once(flag, [&] { storage = kit::Regex::compile(pattern).toOptional(); });
    return storage;
}

std::optional<kit::Regex> const& slackCallTitleExpression()
{
    static std::once_flag flag;
    static std::optional<kit::Regex> expression;
    return compiledOnce(flag, expression, kSlackCallTitlePattern);
}

std::optional<kit::Regex> const& callTimerExpression()
{
    static std::once_flag flag;
    static std::optional<kit::Regex> expression;
    return compiledOnce(flag, expression, kCallTimerPattern);
}

bool contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// The text before the first occurrence of the separator (all of it when there is none).
std::string beforeFirst(std::string const& text, std::string_view separator)
{
    auto found = text.find(separator);
    return found == std::string::npos ? text : text.substr(0, found);
}

std::vector<std::string> splitAtBlanks(std::string const& text)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        auto blank = text.find(' ', start);
        if (blank == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, blank - start));
        start = blank + 1;
    }
}

std::string lowercased(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool isBrowser(std::string const& bundleIdentifier)
{
    auto const& browsers = ApplicationList::webBrowsing();
    return std::any_of(browsers.begin(), browsers.end(), [&](auto const& browser) { return contains(bundleIdentifier, browser); });
}

// Whether the activity was captured from the browser that holds the call: the same identifier,
// or the call is held by a helper whose identifier continues the activity's after a "." (a
// "com.google.Chrome.helper" for "com.google.Chrome"). Another browser never qualifies, even
// when its identifier looks like one of those helpers ("com.google.Chrome.beta").
bool activityBelongsToBrowser(MVActivity const& activity, std::string const& browserBundleIdentifier)
{
    auto const& identifier = activity.applicationBundleIdentifier();
    if (!identifier || identifier->empty())
        return false;
    if (browserBundleIdentifier == *identifier)
        return true;
    return browserBundleIdentifier.starts_with(*identifier + ".") && !ApplicationList::webBrowsing().contains(browserBundleIdentifier);
}

std::string wherebyMeetingTitle(std::string const& title)
{
    return removingPrefixIfPresent(beforeFirst(title, " "), "/");
}

kit::AXElementRef firstChildWithRole(kit::AXElementRef const& element, std::string_view role)
{
    return firstElementWithRole(axChildren(element), role);
}

bool isTeamsCallTimer(kit::AXElementRef const& element)
{
    return axDOMIdentifier(element) == kTeamsCallDurationDOMIdentifier || axSubrole(element) == kAXApplicationTimerRole;
}

bool windowShowsTeamsCallTimer(kit::AXElementRef const& window)
{
    auto webArea = firstChildWithRole(window, kAXWebAreaRole);
    if (!webArea)
        return false;
    auto body = firstChildWithRole(webArea, kit::kAXGroupRole);
    if (!body || axDOMIdentifier(body) != kTeamsBodyDOMIdentifier)
        return false;
    kit::AXElementRef toolbar;
    if (axRole(body) == kit::kAXToolbarRole) {
        toolbar = body;
    } else {
        for (auto const& child : axChildren(body)) {
            if ((toolbar = firstToolbarDescendant(child)))
                break;
        }
    }
    if (!toolbar)
        return false;
    auto children = axChildren(toolbar);
    return std::any_of(children.begin(), children.end(), isTeamsCallTimer);
}

// The banner's static texts without the direction marks the Notification Center wraps names in.
std::vector<std::string> staticTextsOf(kit::AXElementRef const& element)
{
    std::vector<std::string> texts;
    for (auto const& child : axChildren(element)) {
        if (axRole(child) != kit::kAXStaticTextRole)
            continue;
        auto value = axValue(child);
        if (!value)
            continue;
        auto text = removingOccurrences(removingOccurrences(*value, kLeftToRightEmbedding), kPopDirectionalFormatting);
        if (!text.empty())
            texts.push_back(std::move(text));
    }
    return texts;
}

std::optional<std::string> callerFromTexts(std::vector<std::string> const& texts)
{
    if (texts.empty())
        return std::nullopt;
    bool hasTimer = std::any_of(texts.begin(), texts.end(), [](auto const& text) { return matches(text, callTimerExpression()); });
    if (!hasTimer)
        return std::nullopt;
    return texts.front();
}

bool hasFaceTimeButton(kit::AXElementRef const& banner)
{
    auto children = axChildren(banner);
    return std::any_of(children.begin(), children.end(), [](auto const& child) {
        if (axRole(child) != kit::kAXButtonRole)
            return false;
        auto description = axDescription(child);
        return description && contains(lowercased(*description), "facetime");
    });
}

}

CallSignals::Candidates CallSignals::callCandidatesFromAssertions(
    std::vector<PowerManagementAssertions::Assertion> const& assertions, Applications const& appsWithMeetingRelatedPMAssertions,
    MVActivity const* activity)
{
    auto unknownApplications = RunningCallDetectorSettings::callDetectionEnabledForUnknownApps() ? UnknownApplications::Count
                                                                                                 : UnknownApplications::Ignore;
    auto candidates = callCandidatesForMeetingApps(appsWithMeetingRelatedPMAssertions, unknownApplications, activity);

    auto anyProcessNamed = [&](std::string_view name) {
        return std::any_of(assertions.begin(), assertions.end(),
            [&](auto const& assertion) { return assertion.processName && contains(*assertion.processName, name); });
    };
    if (anyProcessNamed(kTeamViewerName))
        candidates.push_back({ kTeamViewerName, { kTeamViewerName, kTeamViewerName, std::nullopt, true } });
    if (anyProcessNamed(kFaceTimeName)) {
        auto title = faceTimeCallTitleFromWindows();
        if (!title)
            title = faceTimeCallerFromNotificationCenter();
        candidates.push_back({ kFaceTimeBundleIdentifier, { kFaceTimeName, kFaceTimeName, std::move(title), true } });
    }
    return candidates;
}

CallSignals::Candidates CallSignals::callCandidatesForMeetingApps(Applications const& applications,
    UnknownApplications unknownApplications, MVActivity const* activity)
{
    Candidates candidates;
    auto const& disabled = RunningCallDetectorSettings::appsWithCallTrackingDisabled();
    for (auto const& application : applications) {
        if (!application.bundleIdentifier || disabled.contains(*application.bundleIdentifier))
            continue;
        auto const& bundleIdentifier = *application.bundleIdentifier;
        auto serviceName = extraAppServiceName(bundleIdentifier);
        if (!serviceName && (unknownApplications == UnknownApplications::Ignore || !application.applicationName))
            continue;
        CallMetadata metadata;
        metadata.serviceName = std::move(serviceName);
        metadata.appName = application.applicationName;
        metadata.meetingTitle = meetingTitleForApplication(bundleIdentifier, activity);
        metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately = application.audioInAndOutAssertionsHaveBeenRecordedSeparately;
        candidates.push_back({ bundleIdentifier, std::move(metadata) });
    }
    return candidates;
}

std::optional<std::string> CallSignals::extraAppServiceName(std::string const& bundleIdentifier)
{
    for (auto const& [fragment, serviceName] : RunningCallDetectorSettings::extraAppsForCallTracking()) {
        if (contains(bundleIdentifier, fragment))
            return serviceName;
    }
    return std::nullopt;
}

std::optional<std::string> CallSignals::meetingTitleForApplication(std::string const& bundleIdentifier, MVActivity const* activity)
{
    if (contains(bundleIdentifier, kSlackBundleIdentifier)) {
        for (auto const& title : windowTitlesOfApplications(kit::RunningApplication::withBundleIdentifier(kSlackBundleIdentifier))) {
            if (auto callTitle = slackCallTitle(title))
                return callTitle;
        }
        return std::nullopt;
    }
    if (contains(bundleIdentifier, kTeamsBundleIdentifier))
        return teamsMeetingTitle(activity);
    if (contains(bundleIdentifier, kSkypeBundleIdentifier)) {
        if (!activity || !activity->application() || !activity->details())
            return std::nullopt;
        auto applicationIdentifier = activity->application()->bundleIdentifier();
        if (!applicationIdentifier || !contains(*applicationIdentifier, kSkypeBundleIdentifier))
            return std::nullopt;
        auto const& components = activity->details()->pathComponents();
        if (components.empty())
            return std::nullopt;
        std::string joined = components.front();
        for (auto component = components.begin() + 1; component != components.end(); ++component)
            joined.append(visualPathComponentDelimiter).append(*component);
        return joined;
    }
    return std::nullopt;
}

std::optional<std::string> CallSignals::slackCallTitle(std::string const& windowTitle)
{
    auto match = firstMatch(windowTitle, slackCallTitleExpression());
    if (!match || match->numberOfRanges() < 2)
        return std::nullopt;
    return match->groupText(1);
}

std::optional<std::string> CallSignals::teamsMeetingTitle(MVActivity const* activity)
{
    if (!activity || activity->applicationBundleIdentifier() != kTeamsBundleIdentifier)
        return std::nullopt;
    auto const& windows = activity->accessibilityWindows();
    if (!windows)
        return std::nullopt;
    // The toolkit only reads the activity to find the application to switch on.
    enableAdvancedAccessibilityForActivity(*activity, DefaultsTool::Use);
    bool inCall = std::any_of(windows->begin(), windows->end(),
        [](auto const& window) { return window && windowShowsTeamsCallTimer(window); });
    if (!inCall || !activity->details() || !activity->details()->windowTitle())
        return std::nullopt;
    auto title = removingOccurrences(*activity->details()->windowTitle(), kTeamsTitleSuffix);
    if (title.empty())
        return std::nullopt;
    return title;
}

std::optional<std::string> CallSignals::faceTimeCallTitleFromWindows()
{
    for (auto const& title : windowTitlesOfApplications(kit::RunningApplication::withBundleIdentifier(kFaceTimeBundleIdentifier))) {
        if (splitAtBlanks(title).size() >= 3)
            return title;
    }
    return std::nullopt;
}

std::optional<std::string> CallSignals::faceTimeCallerFromNotificationCenter()
{
    for (auto const& application : kit::RunningApplication::withBundleIdentifier(kNotificationCenterBundleIdentifier)) {
        auto element = kit::AXElement::application(application->processIdentifier());
        if (!element)
            continue;
        for (auto const& window : axWindows(*element)) {
            if (auto caller = faceTimeCallerFromBannerWindow(window))
                return caller;
        }
    }
    return std::nullopt;
}

std::optional<std::string> CallSignals::faceTimeCallerFromBannerWindow(kit::AXElementRef const& window)
{
    if (!kit::ProcessInfo::isOperatingSystemAtLeast({ 11, 0, 0 })) {
        if (axIdentifier(window) != kFaceTimeWindowIdentifier)
            return std::nullopt;
        return callerFromTexts(staticTextsOf(window));
    }
    auto scrollArea = firstChildWithRole(window, kit::kAXScrollAreaRole);
    auto providerGroup = scrollArea ? firstChildWithRole(scrollArea, kOpaqueProviderGroupRole) : nullptr;
    auto banner = providerGroup ? firstChildWithRole(providerGroup, kit::kAXGroupRole) : nullptr;
    if (!banner)
        return std::nullopt;
    auto caller = callerFromTexts(staticTextsOf(banner));
    if (!caller || !hasFaceTimeButton(banner))
        return std::nullopt;
    return caller;
}

CallSignals::Candidates CallSignals::browserMeetingCandidates(Applications const& applications, MVActivity const* activity)
{
    Candidates candidates;
    for (auto const& application : applications) {
        if (auto candidate = browserMeetingForApplication(application, activity))
            candidates.push_back(std::move(*candidate));
    }
    return candidates;
}

std::optional<ApplicationAndMetadata> CallSignals::browserMeetingForApplication(
    PowerManagementAssertions::PIDAndRunningApplication const& application, MVActivity const* activity)
{
    if (!application.bundleIdentifier || application.bundleIdentifier->empty() || !isBrowser(*application.bundleIdentifier))
        return std::nullopt;
    auto const& bundleIdentifier = *application.bundleIdentifier;

    // Only the browser's own activity tells which page holds the call; another application's
    // address and title say nothing about it.
    std::optional<std::string> address;
    std::optional<std::string> title;
    if (activity && activity->details() && activityBelongsToBrowser(*activity, bundleIdentifier)) {
        address = activity->details()->documentPath();
        if (auto const& windowTitle = activity->details()->windowTitle())
            title = removingOccurrences(*windowTitle, kSpeakerMark);
    }
    if (application.applicationName && title)
        title = removingTitlePrefixesAndSuffixes(*title, *application.applicationName, true);

    CallMetadata metadata;
    if (address && contains(*address, kGoogleMeetHost)) {
        metadata.serviceName = kGoogleMeetServiceName;
        if (title) {
            if (auto withoutName = removingTitlePrefixesAndSuffixes(*title, kMeetTitleName, true))
                metadata.meetingTitle = beforeFirst(beforeFirst(*withoutName, kHyphenSeparator), kEnDashSeparator);
        }
    } else if (address && contains(*address, kWherebyHost)) {
        metadata.serviceName = kWherebyServiceName;
        if (title)
            metadata.meetingTitle = wherebyMeetingTitle(*title);
    } else if (title && contains(*title, kWherebyTitleMark)) {
        metadata.serviceName = kWherebyServiceName;
        metadata.meetingTitle = wherebyMeetingTitle(*title);
    }
    metadata.appName = application.applicationName;
    metadata.audioInAndOutAssertionsHaveBeenRecordedSeparately = application.audioInAndOutAssertionsHaveBeenRecordedSeparately;
    return ApplicationAndMetadata { bundleIdentifier, std::move(metadata) };
}

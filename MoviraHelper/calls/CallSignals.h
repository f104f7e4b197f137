#pragma once

#include <optional>
#include <string>
#include <vector>

#include "MoviraHelper/calls/CallRecords.h"
#include "MoviraHelper/calls/PowerManagementAssertions.h"
#include "kit/desktop/AXElement.h"

class MVActivity;

// Turns one tick's power-management snapshot and captured activity into call candidates: the
// applications holding meeting-related assertions (known call services and unknown
// applications), TeamViewer, FaceTime with the Notification Center's call banner, and meetings
// in web browsers; and finds the meeting titles of Slack, Microsoft Teams and Skype calls.
// Class operations only; every failed read is an absence, never an error. The activity may be
// null and is only read.
class CallSignals {
public:
    CallSignals() = delete;

    using Applications = std::vector<PowerManagementAssertions::PIDAndRunningApplication>;
    using Candidates = std::vector<ApplicationAndMetadata>;

    static constexpr auto kSlackBundleIdentifier = "com.tinyspeck.slackmacgap";
    static constexpr auto kTeamsBundleIdentifier = "com.microsoft.teams";
    static constexpr auto kSkypeBundleIdentifier = "com.skype.skype";
    static constexpr auto kFaceTimeBundleIdentifier = "com.apple.FaceTime";
    static constexpr auto kNotificationCenterBundleIdentifier = "com.apple.notificationcenterui";
    static constexpr auto kTeamViewerName = "TeamViewer";
    static constexpr auto kFaceTimeName = "FaceTime";
    static constexpr auto kGoogleMeetServiceName = "Google Meet";
    static constexpr auto kWherebyServiceName = "Whereby";
    // Tested against the page address as substrings.
    static constexpr auto kGoogleMeetHost = "meet.google.com";
    static constexpr auto kWherebyHost = "whereby.com";

    // The meeting applications in order, then TeamViewer, then FaceTime.
    static Candidates callCandidatesFromAssertions(std::vector<PowerManagementAssertions::Assertion> const& assertions,
        Applications const& appsWithMeetingRelatedPMAssertions, MVActivity const* activity);
    enum class UnknownApplications { Count, Ignore };
    static Candidates callCandidatesForMeetingApps(Applications const& applications, UnknownApplications unknownApplications,
        MVActivity const* activity);
    static std::optional<std::string> extraAppServiceName(std::string const& bundleIdentifier);
    static std::optional<std::string> meetingTitleForApplication(std::string const& bundleIdentifier, MVActivity const* activity);

    // The channel of a Slack window title that ends with a running call timer.
    static std::optional<std::string> slackCallTitle(std::string const& windowTitle);
    // The title of a Teams window whose toolbar shows a call timer.
    static std::optional<std::string> teamsMeetingTitle(MVActivity const* activity);
    static std::optional<std::string> faceTimeCallTitleFromWindows();
    static std::optional<std::string> faceTimeCallerFromNotificationCenter();
    // The caller's name on one Notification Center window's FaceTime banner.
    static std::optional<std::string> faceTimeCallerFromBannerWindow(kit::AXElementRef const& window);

    static Candidates browserMeetingCandidates(Applications const& applications, MVActivity const* activity);
    static std::optional<ApplicationAndMetadata> browserMeetingForApplication(
        PowerManagementAssertions::PIDAndRunningApplication const& application, MVActivity const* activity);
};

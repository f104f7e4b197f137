#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "kit/foundation/Date.h"

// The call detector's settings in the tracker's preference store, and the two application
// lists they extend: the applications whose audio is never a call, and the fragments of bundle
// identifiers that name known call services. Switches and per-call-end values are read on each
// use; the lists, the threshold and the separate-audio rule are read once, on first use, and
// kept until the tracker restarts. A missing key means the built-in default.
class RunningCallDetectorSettings {
public:
    RunningCallDetectorSettings() = delete;

    static constexpr auto kPMAssertionBasedCallDetectionEnabledKey = "RunningCallDetector_pmAssertionBasedCallDetectionEnabled";
    static constexpr auto kBrowserBasedCallDetectionEnabledKey = "RunningCallDetector_browserBasedCallDetectionEnabled";
    static constexpr auto kCallDetectionEnabledForUnknownAppsKey = "RunningCallDetector_callDetectionEnabledForUnknownApps";
    static constexpr auto kCallDetectionRequiresSeparateAudioAssertionsKey
        = "RunningCallDetector_callDetectionRequiresSeparateAudioAssertions";
    static constexpr auto kThresholdForConsideringACallToBeOverKey = "RunningCallDetector_thresholdForConsideringACallToBeOver";
    static constexpr auto kMinimumCallDurationForNotifyingKey = "RunningCallDetector_minimumCallDurationForNotifying";
    static constexpr auto kImmediatelySaveTimeEntriesForCallsKey = "RunningCallDetector_immediatelySaveTimeEntriesForCalls";
    static constexpr auto kPlaySoundWhenMeetingDetectedKey = "RunningCallDetector_playSoundWhenMeetingDetected";
    static constexpr auto kAppsWithCallTrackingDisabledKey = "RunningCallDetector_appsWithCallTrackingDisabled";
    static constexpr auto kExtraAppsForCallTrackingKey = "RunningCallDetector_extraAppsForCallTracking";
    static constexpr auto kMaximumPMAssertionAgeKey = "RunningCallDetector_maximumPMAssertionAge";
    static constexpr auto kLastDetectedCallDateKey = "RunningCallDetector_lastDetectedCallDate";

    static constexpr double kDefaultThresholdForConsideringACallToBeOver = 2.2;
    static constexpr double kDefaultMinimumCallDurationForNotifying = 60;
    static constexpr double kDefaultMaximumPMAssertionAge = 14400;

    // Read on every use.
    static bool pmAssertionBasedCallDetectionEnabled();
    static bool browserBasedCallDetectionEnabled();
    static bool callDetectionEnabledForUnknownApps();
    static double minimumCallDurationForNotifying();
    static bool immediatelySaveTimeEntriesForCalls();
    static double maximumPMAssertionAge();
    // Stored for the main program; the tracker never reads it back.
    static void setLastDetectedCallDate(kit::Date date);

    // Read once, on first use, and kept for the life of the process.
    static bool callDetectionRequiresSeparateAudioAssertions();
    static double thresholdForConsideringACallToBeOver();
    // Bundle identifiers excluded, by exact match, from the meeting-application candidates.
    static std::set<std::string> const& appsWithCallTrackingDisabled();
    // Identifier fragments with their service names, in the order they are tried: the longest
    // fragment first, fragments of equal length in the order they were given (built-in ones
    // first, then the stored ones). A stored fragment that is already known replaces its
    // service name and keeps its place.
    using ExtraApps = std::vector<std::pair<std::string, std::string>>;
    static ExtraApps const& extraAppsForCallTracking();

    // The built-in lists, before the stored entries are added (the excluded identifiers
    // include the versioned ones).
    static std::set<std::string> builtInAppsWithCallTrackingDisabled();
    static ExtraApps builtInExtraAppsForCallTracking();
};

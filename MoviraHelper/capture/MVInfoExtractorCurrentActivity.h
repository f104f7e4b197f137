#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "frameworks/MoviraUI/InfoLoggerAccessibilityStatsProvider.h"
#include "kit/foundation/Date.h"

class MVActivity;

// The first half of every tracking tick: a new activity for the frontmost application, with the
// window title, document path and full-screen flag of its main or focused window (read through
// the accessibility interface, the on-screen window list standing in for the title), the
// details every application gets, and titles cleaned of unsaved-changes markers. MVInfoExtractor
// answers the tracking loop with it, one capture at a time on the loop's thread. The statistics
// tell the accessibility check how well the interface has worked since launch.
class MVInfoExtractorCurrentActivity {
public:
    MVInfoExtractorCurrentActivity() = delete;

    // Bool settings of the tracker's standard user defaults, read on every capture; a missing
    // key means false.
    static constexpr auto kSkipAllTrackingKey = "MVInfoExtractor_skipAllTracking";
    static constexpr auto kSkipAccessibilityTrackingKey = "MVInfoExtractor_skipAccessibilityTracking";
    static constexpr auto kShouldRequestScreenCaptureAccessKey = "MVInfoExtractor_shouldRequestScreenCaptureAccess";
    static constexpr auto kSkipWindowTitleExtractionKey = "MVInfoExtractor_skipWindowTitleExtraction";
    static constexpr auto kSkipTrackingPostprocessingKey = "MVInfoExtractor_skipTrackingPostprocessing";
    // Seconds, read once, by the first capture that reads the accessibility interface.
    static constexpr auto kGlobalAccessibilityTimeoutKey = "MVInfoExtractor_globalAccessibilityTimeout";
    static constexpr double kDefaultGlobalAccessibilityTimeout = 5.0;
    // Arrays of strings, read once, on the list's first use: added to the built-in lists.
    static constexpr auto kExtraAlwaysIgnoredApplicationBundleIdentifiersKey = "extraAlwaysIgnoredApplicationBundleIdentifiers";
    static constexpr auto kExtraAlwaysIgnoredApplicationExecutableNamesKey = "extraAlwaysIgnoredApplicationExecutableNames";
    static constexpr auto kExtraNoWindowTitleApplicationBundleIdentifiersKey = "extraNoWindowTitleApplicationBundleIdentifiers";

    // How well the accessibility interface has worked so far, as the loop reads it.
    using Statistics = InfoLoggerAccessibilityStatistics;

    // A new activity of the frontmost application, or none when there is nothing to record:
    // tracking switched off, no frontmost application, or an ignored one.
    static std::shared_ptr<MVActivity> currentActivity();
    static Statistics const& statistics();

    // The lists, built on first use from the built-in entries and the settings of that moment.
    static std::set<std::string> const& alwaysIgnoredApplicationBundleIdentifiers();
    // Compared with the file name of the application's executable.
    static std::set<std::string> const& alwaysIgnoredApplicationExecutableNames();
    static std::set<std::string> const& noWindowTitleApplicationBundleIdentifiers();

    // Removes unsaved-changes markers from the window and document titles, and for Mail a
    // trailing message count from the document title.
    static void cleanUpTitles(MVActivity& activity);

    // Puts the statistics back to their launch values. The lists and the messaging timeout are
    // once-computed values (kit::resetOnceValuesForTesting).
    static void resetForTesting();
};

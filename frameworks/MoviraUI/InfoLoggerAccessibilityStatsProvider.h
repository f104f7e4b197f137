#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Date.h"

// How well the capture has managed to read other programs through the accessibility interface
// since the program started. Flags, once set, stay set.
struct InfoLoggerAccessibilityStatistics {
    // Captures that stopped because the frontmost application is on an ignore list.
    std::int64_t numberOfTimesWeHaveSeenAlwaysIgnoredApplications = 0;
    std::optional<std::string> lastAlwaysIgnoredApplication;
    bool hasEnteredAccessibilityBranchAtAll = false;
    bool hasSuccessfullyFetchedAccessibilityApplication = false;
    // A main or focused window was read for an application that is not one of ours.
    bool hasSuccessfullyFetchedAccessibilityWindow = false;
    std::optional<kit::Date> lastSuccessfulAccessibilityWindowFetch;
    std::int64_t unsuccessfulWindowFetchesSinceLastSuccessful = 0;
    std::optional<std::string> lastApplicationWithoutWindow;
    // The last non-zero accessibility error of the main-window read of a capture that found no
    // window; 1 until there was one, so that it never reads as success.
    std::int64_t lastWindowFetchError = 1;
    // A window title or document path was read through the accessibility interface.
    bool hasSuccessfullyUsedAccessibility = false;

    bool operator==(InfoLoggerAccessibilityStatistics const&) const = default;
};

// Where the statistics come from: the tracker's capture. HelperHelper reads them to tell a
// working permission from one that the system silently withholds. Main thread.
class InfoLoggerAccessibilityStatsProvider {
public:
    virtual ~InfoLoggerAccessibilityStatsProvider() = default;

    // The ten values as they stand now.
    virtual InfoLoggerAccessibilityStatistics accessibilityStatistics() const = 0;
};

#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "kit/foundation/Date.h"

// How well the capture has managed to read other programs through the accessibility interface
// since the program started. HelperHelper reads it to tell a working permission from one that
// the system silently withholds. Read-only values, read on the main thread.
class InfoLoggerAccessibilityStatsProvider {
public:
    virtual ~InfoLoggerAccessibilityStatsProvider() = default;

    virtual std::int64_t numberOfTimesWeHaveSeenAlwaysIgnoredApplications() const = 0;
    virtual std::optional<std::string> lastAlwaysIgnoredApplication() const = 0;
    virtual bool hasEnteredAccessibilityBranchAtAll() const = 0;
    virtual bool hasSuccessfullyFetchedAccessibilityApplication() const = 0;
    virtual bool hasSuccessfullyFetchedAccessibilityWindow() const = 0;
    virtual std::optional<kit::Date> lastSuccessfulAccessibilityWindowFetch() const = 0;
    virtual std::int64_t unsuccessfulWindowFetchesSinceLastSuccessful() const = 0;
    virtual std::optional<std::string> lastApplicationWithoutWindow() const = 0;
    virtual std::int64_t lastWindowFetchError() const = 0;
    virtual bool hasSuccessfullyUsedAccessibility() const = 0;
};

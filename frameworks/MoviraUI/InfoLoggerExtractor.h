#pragma once

#include <memory>
#include <set>
#include <string>

class InfoLoggerAccessibilityStatsProvider;
class MVActivity;

// What the tracking loop asks of the program that captures activities: the activity of the
// moment, then its application-specific details. The tracker's application delegate answers by
// forwarding to its capture. Called on the main thread, one request at a time.
class InfoLoggerExtractor {
public:
    virtual ~InfoLoggerExtractor() = default;

    // Applications that are never read through the accessibility interface.
    virtual std::set<std::string> noAccessibilityApplicationBundleIdentifiers() = 0;
    // The activity of the frontmost application, or null when nothing is to be recorded now
    // (an ignored application, tracking switched off for it). The loop owns it afterwards.
    virtual std::shared_ptr<MVActivity> getCurrentActivity() = 0;
    // Writes the application-specific details into the activity of this tick.
    virtual void callInfoExtractorFor(MVActivity& activity) = 0;
    // Restarts the program after the delay.
    virtual void relaunchWithDelay(double seconds) = 0;
    // How well reading the accessibility interface has worked so far.
    virtual std::shared_ptr<InfoLoggerAccessibilityStatsProvider> accessibilityStatsProvider() = 0;
};

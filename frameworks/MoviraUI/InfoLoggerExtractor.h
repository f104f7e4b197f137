#pragma once

#include <memory>
#include <set>
#include <string>

class InfoLoggerAccessibilityStatsProvider;
class InfoLoggerCallDetector;
class MVActivity;

// What the tracking loop asks of the program that captures activities: the activity of the
// moment, then its application-specific details, then the call detector's view of it. The
// tracker's capture answers the whole tick in one request. Called on the main thread, one
// request at a time.
class InfoLoggerExtractor {
public:
    virtual ~InfoLoggerExtractor() = default;

    // What one tick captured: the activity (none when nothing is to be recorded now) with its
    // details, and whether a call runs once the call detector has seen it.
    struct TickCapture {
        std::shared_ptr<MVActivity> activity;
        bool hasRunningCall = false;
    };
    // The loop's one request per tick: the current activity, its details, then the call
    // detector (when there is one) updated from it. By default the two requests below, in order.
    virtual TickCapture captureTick(InfoLoggerCallDetector* callDetector);
    // The last step of a tick: the detector sees the activity (or that there is none) and says
    // whether a call runs; no detector, no call.
    static TickCapture withCallStatus(std::shared_ptr<MVActivity> activity, InfoLoggerCallDetector* callDetector);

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

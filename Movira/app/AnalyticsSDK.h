#pragma once

#include <functional>
#include <optional>

// The analytics SDK as the main program reaches it before it quits, one link at a time: the
// class's shared instance, that instance's channel for critical events, the channel's flush.
// Each link may be missing (an SDK without it, an instance not made yet); a missing link ends
// the walk quietly. The installed links end in AnalyticsWrapper::flush(); tests put links of
// their own in place, or take one away.
class AnalyticsSDK {
public:
    struct Channel {
        // Empty: the channel does not answer to flushing.
        std::function<void()> flush;
    };
    struct Instance {
        // Empty: the instance has no critical channel; a result of none: no channel now.
        std::function<std::optional<Channel>()> criticalChannel;
    };
    struct Class {
        // Empty: the class has no shared instance; a result of none: no instance now.
        std::function<std::optional<Instance>()> sharedInstance;
    };

    // The links the program uses; AnalyticsWrapper's at first.
    static Class& installed();
    static Class wrapperLinks();
    // Puts AnalyticsWrapper's links back.
    static void resetForTesting();

    // Walks the links and flushes when all are there; whether it flushed.
    static bool flushCriticalChannel(Class const& analytics);
};

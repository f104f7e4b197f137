#pragma once

#include <optional>
#include <string>

class MVActivity;

// Detection of audio and video calls, updated by the tracking loop on every tick with the
// activity just captured. The loop also reads whether a call runs: a user in a call is present
// even when keyboard and pointer rest. Main thread.
class InfoLoggerCallDetector {
public:
    virtual ~InfoLoggerCallDetector() = default;

    virtual bool hasRunningCall() = 0;
    virtual std::optional<std::string> descriptionOfRunningCalls() = 0;
    // The activity may be null (nothing was captured this tick); the detector only reads it.
    virtual void updateCallStatusForActivity(MVActivity const* activity) = 0;
};

#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "kit/desktop/AppleEvent.h"
#include "kit/foundation/Result.h"

namespace kit {

// Routes events that reach the program to the handler registered for their class and
// identifier. Events arrive on the main run loop: URLs given on the command line, and URLs
// that a later launch of the program hands to the running one over the session bus
// (kit::SingleInstance). An event without a handler when it arrives is dropped, as on the desktop.
class AppleEventManager {
public:
    using Handler = std::function<void(AppleEvent const& event, AppleEvent& reply)>;

    static AppleEventManager& shared();

    // Replaces any handler for the same class and identifier.
    void setEventHandler(FourCharCode eventClass, FourCharCode eventID, Handler handler);
    void removeEventHandler(FourCharCode eventClass, FourCharCode eventID);
    bool hasEventHandler(FourCharCode eventClass, FourCharCode eventID) const;

    // Runs the handler at once and gives its reply; kEventNotHandledError without one.
    Result<AppleEvent> dispatch(AppleEvent const& event);
    // Hands the event to its handler when the main run loop gets to it (from any thread).
    void post(AppleEvent event);

    // A GetURL event for each URL, in order.
    void postGetURLEvents(std::vector<std::string> const& urls);
    // The arguments of a command line (the program path first) that are URLs, in order.
    static std::vector<std::string> urlsFromArguments(std::vector<std::string> const& arguments);

    void resetForTesting();

private:
    AppleEventManager() = default;

    mutable std::mutex m_mutex;
    std::map<std::pair<FourCharCode, FourCharCode>, Handler> m_handlers;
};

}

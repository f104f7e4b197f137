#pragma once

#include <string>
#include <string_view>

namespace kit {
class AppleEvent;
}

// The links of the program's own scheme that the frameworks answer, in either program:
//   movira2://startTimer   the tracker opens its start-timer editor;
//   movira2://stopTimer    once the user confirms, the running timer stops (the main program
//                          asks the tracker to).
// The host is compared without regard to case; a query or a path after it is ignored. Every
// other link is left to the program (handle answers false). Main thread.
class URLHandler {
public:
    enum class Environment {
        // The main program: the timer lives in the other program.
        mainApplication,
        // The tracker, which owns the timer.
        helper,
    };

    static constexpr auto kSchemePrefix = "movira2://";
    static constexpr auto kStartTimerHost = "startTimer";
    static constexpr auto kStopTimerHost = "stopTimer";

    // Whether the link was taken.
    static bool handle(std::string_view urlString, Environment environment);
    // The tracker's GetURL handler: the event's direct object is the link. A link that is
    // not taken gets the not-handled error in the reply.
    static void handleGetURLWithEvent(kit::AppleEvent const& event, kit::AppleEvent& replyEvent);
    // Makes handleGetURLWithEvent the handler of the GetURL event.
    static void registerGetURLHandler();
};

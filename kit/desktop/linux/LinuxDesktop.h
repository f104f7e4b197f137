#pragma once

#include <memory>

namespace kit {

class X11Desktop;
class AtspiAccessibility;

// The real desktop a program runs on, found from its environment: with $DISPLAY set, the X11
// workspace, window list, screens and idle time, accessibility over AT-SPI, logind's
// inhibitors as power assertions and the desktop's notification server, each installed as the
// process's backend. A part that cannot be reached is logged and keeps its default.
class LinuxDesktop {
public:
    // The URL the tracker opens when the user agrees to its accessibility request.
    static constexpr auto kAccessibilitySettingsURL = "settings://accessibility";

    // False, after logging why, when there is no display to read.
    static bool installFromEnvironment();
};

}

#include "kit/desktop/linux/LinuxDesktop.h"

#include "kit/foundation/Log.h"

namespace kit {

// Built where the X11, AT-SPI or systemd libraries were missing: the program reads simulated
// desktops only.
bool LinuxDesktop::installFromEnvironment()
{
    logInfo("No desktop: this build cannot read a real desktop (built without xcb, atspi-2 or libsystemd)");
    return false;
}

}

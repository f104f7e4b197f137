#include "kit/desktop/linux/LinuxDesktop.h"

#include <cstdlib>

#include "kit/desktop/linux/AtspiAccessibility.h"
#include "kit/desktop/linux/DesktopNotifications.h"
#include "kit/desktop/linux/LogindPowerAssertions.h"
#include "kit/desktop/linux/LogindUserInput.h"
#include "kit/desktop/linux/X11Desktop.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"

namespace kit {

bool LinuxDesktop::installFromEnvironment()
{
    auto const* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        logInfo("No desktop: DISPLAY is not set, so no program's windows can be read");
        return false;
    }
    auto x11 = X11Desktop::open();
    if (!x11.ok()) {
        logWarning("No desktop: {}", x11.error().message);
        return false;
    }
    auto desktop = x11.value();
    desktop->install();

    if (auto accessibility = AtspiAccessibility::open(); accessibility.ok()) {
        accessibility.value()->install();
        // The user agreed to the accessibility request: the desktop's switch for assistive
        // programs goes on, which some toolkits wait for before they expose their trees.
        desktop->handleURL(kAccessibilitySettingsURL, [weak = std::weak_ptr(accessibility.value())]() -> Status {
            if (auto backend = weak.lock())
                return backend->enableAssistiveTechnologies();
            return Error("accessibility is not available");
        });
    } else {
        logWarning("Accessibility is not available: {}", accessibility.error().message);
    }

    if (auto inhibitors = LogindPowerAssertions::open(); inhibitors.ok())
        PowerAssertionsBackend::install(inhibitors.value());
    else
        logWarning("Power assertions are not available: {}", inhibitors.error().message);

    // Without the screen saver extension the X server cannot tell the idle time; logind can.
    if (!desktop->hasScreenSaverExtension()) {
        if (auto idle = LogindUserInput::open(); idle.ok())
            UserInputBackend::install(idle.value());
    }

    auto name = Bundle::main().localizedName();
    if (auto notifications = DesktopNotifications::open(name); notifications.ok())
        UserNotificationBackend::install(notifications.value());
    else
        logWarning("Notifications are not available: {}", notifications.error().message);

    logInfo("Reading the X11 desktop on display {}", display);
    return true;
}

}

#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/desktop/RunningApplication.h"

// What both programs need to know about each other and about the desktop: whether the tracker
// may read other programs through the accessibility interface, the two programs' bundle
// identifiers, where the tracker is installed, launching it, and the executable of any process.
// Class operations only; everything goes through the desktop layer's workspace.
class MVHelper {
public:
    static constexpr auto kMainAppBundleIdentifier = "info.quenfold.Movira2";
    static constexpr auto kHelperBundleIdentifier = "info.quenfold.MoviraHelper";
    // Opened through the workspace; a desktop's backend shows its accessibility settings for it.
    static constexpr auto kAccessibilitySettingsURL = "settings://accessibility";

    // Whether the user has allowed this program to use the accessibility interface.
    static bool accessibilityAvailable();
    // Shows the desktop's accessibility settings, where the user grants that permission.
    static void openAccessibilityPreferencePane();

    static std::string mainAppBundleIdentifierForLaunching() { return kMainAppBundleIdentifier; }
    static std::string helperBundleIdentifier() { return kHelperBundleIdentifier; }

    // The tracker's executable: this program's own when it is the tracker, else that of the
    // tracker bundle the workspace knows; none when the tracker cannot be found.
    static std::optional<std::filesystem::path> helperExecutablePath();

    // Checks, at the main program's launch, that the workspace can find the tracker so that it
    // can be started by bundle identifier; logs a warning when it cannot.
    static void registerHelper();
    // Launches the tracker, or leaves the running one alone; a failure is logged.
    static void startHelper();
    // The running trackers, in launch order; empty when none runs.
    static std::vector<std::shared_ptr<kit::RunningApplication>> runningHelpers();

    // The executable of a process: the one the workspace reports for a running application,
    // else the system's record of the process; none when neither knows the process.
    static std::optional<std::filesystem::path> getPathForProcess(std::int32_t processIdentifier);
};

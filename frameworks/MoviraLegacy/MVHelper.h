#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/desktop/RunningApplication.h"
#include "kit/foundation/Result.h"

// What both programs need to know about each other and about the desktop: whether the tracker
// may read other programs through the accessibility interface, the two programs' bundle
// identifiers, where the tracker is installed, launching it, and the executable of any process.
// Class operations only; everything goes through the desktop layer's workspace.
class MVHelper {
public:
    static constexpr auto kMainAppBundleIdentifier = "info.quenfold.Movira2";
    static constexpr auto kHelperBundleIdentifier = "info.quenfold.MoviraHelper";
    static constexpr auto kHelperExecutableName = "MoviraHelper";
    // The tracker holds this file of the data folder open for as long as it runs.
    static constexpr auto kHelperLockFileName = "MoviraHelper.lock";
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
    // Launches the tracker, or leaves the running one alone; a failure is logged and given.
    // With a desktop's backend installed (a simulated one too) the workspace launches it.
    // Without one, the tracker's executable beside the main program's is started as a process
    // of its own (helperExecutableBesideMainProgram), unless a tracker process runs already.
    static kit::Status startHelper();
    // The running trackers: the workspace's, in launch order, then this user's tracker processes
    // on this data folder (those that hold its lock file open) that the workspace does not know,
    // by process identifier; empty when none runs.
    static std::vector<std::shared_ptr<kit::RunningApplication>> runningHelpers(std::filesystem::path const& processRoot = "/proc");
    // The tracker's executable in the main program's folder, else in the build tree's folder of
    // the tracker beside it ("../MoviraHelper"); none when neither holds one.
    static std::optional<std::filesystem::path> helperExecutableBesideMainProgram();

    // The executable of a process: the one the workspace reports for a running application,
    // else the system's record of the process; none when neither knows the process.
    static std::optional<std::filesystem::path> getPathForProcess(std::int32_t processIdentifier);
};

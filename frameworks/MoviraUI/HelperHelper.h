#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraLegacy/AnalyticsWrapper.h"
#include "frameworks/MoviraUI/FullStateReloadNotification.h"
#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/NotificationCenter.h"

class InfoLoggerAccessibilityStatsProvider;

// Services of the tracker's shell that are not the loop: the program's log file, usage events,
// launch events, the warning about a second tracker of the same user, the check that the
// accessibility permission really works, the length of a pause "until tomorrow", and whether
// the timer buttons can work. The main program uses the logging and launch events too. One
// shared instance; main thread.
class HelperHelper : public std::enable_shared_from_this<HelperHelper> {
    struct Private {
        explicit Private() = default;
    };

public:
    // The full-state reload (FullStateReloadNotification.h), under the name the programs know.
    static constexpr auto kFullStateReloadNotification = ::kFullStateReloadNotification;
    static std::string FullStateReloadNotification() { return kFullStateReloadNotification; }

    static constexpr auto kHelperBundleIdentifier = "info.quenfold.MoviraHelper";
    static constexpr auto kHelperExecutableName = "MoviraHelper";
    // Log files are started afresh beyond this size; the one before is kept with ".1" appended.
    static constexpr std::uintmax_t kMaximumLogFileSize = 4 * 1024 * 1024;

    // Tracker settings (Bool): true once the user ticked "do not show again" on the warnings.
    static constexpr auto kDontWarnAboutOtherRunningHelpersKey = "HelperHelper_dontWarnAboutOtherRunningHelpers";
    static constexpr auto kDontWarnAboutFailingAccessibilityKey = "HelperHelper_dontWarnAboutFailingAccessibility";

    static constexpr auto kLaunchEvent = "HelperHelper.launch";
    static constexpr auto kOtherRunningHelpersEvent = "HelperHelper.otherRunningHelpersFound";
    static constexpr auto kAccessibilityCheckEvent = "HelperHelper.accessibilityCheck";

    static std::shared_ptr<HelperHelper> sharedInstance();
    explicit HelperHelper(Private) { }

    // Writes the diagnostic log to "<logs folder>/<program name>.log" as well as to standard
    // error, from now on. A second call changes nothing.
    static void activateLogging();
    static std::filesystem::path logFilePath();
    // A usage event, through the analytics wrapper.
    static void logEventWithName(std::string const& name, std::optional<AnalyticsWrapper::Attributes> const& attributes = std::nullopt);

    // Relays the other program's full-state reload (a distributed notification of the same
    // name) to this program's default centre, and posts one when the start-task shortcut setting
    // changes, so that the tracker binds the new shortcut. Once per process.
    void initializeHelper();
    // The usage event of a launch: program, version, build and system version.
    void logLaunchEvents();

    // Other tracker processes of this user: running applications with the tracker's bundle
    // identifier, and processes named like the tracker under `processRoot` (a /proc folder) that
    // hold this data folder's lock file open, each but this process, by process identifier.
    std::vector<std::int32_t> otherRunningHelpers(std::filesystem::path const& processRoot = "/proc") const;
    // Looks for other trackers; when there are some, logs them, sends a usage event and, unless
    // the user asked not to be told again or no one can be asked, warns that activities would be
    // recorded twice. Gives what it found.
    std::vector<std::int32_t> searchForOtherRunningHelpersAndMaybeDisplayAWarning(std::filesystem::path const& processRoot = "/proc");

    enum class AccessibilityCheckOutcome {
        // Nothing has been read through the accessibility interface yet.
        NotAttempted,
        Working,
        // The capture tried, and never got a window or a title.
        Failing,
    };
    // Judges the statistics, sends them as a usage event, and warns the user when the
    // permission seems granted but nothing can be read (unless told not to again).
    AccessibilityCheckOutcome checkForAccessibilitySuccessWithAccessibilityStatsProvider(
        InfoLoggerAccessibilityStatsProvider const& provider);

    // Seconds from now to the start of tomorrow in the user's calendar.
    double secondsUntilTomorrow() const;
    // Whether timers can be started and stopped: a database is open and its writer has a timer.
    bool taskButtonsEnabled() const;

    static void resetSharedInstanceForTesting();

private:
    // Shows a warning with "OK" and a "do not show again" checkbox, when the program can show
    // alerts and the user has not ticked it before for this key.
    void maybeShowWarning(std::string const& message, std::string const& informativeText, std::string const& suppressionKey);

    kit::DisposeBag m_disposeBag;
};

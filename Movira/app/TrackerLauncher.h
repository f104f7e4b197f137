#pragma once

#include <memory>
#include <string>
#include <vector>

namespace kit {
class RunningApplication;
}

// Starts the tracker at the main program's launch. When the tracker's login items were
// repaired, the running trackers started an old executable: they are asked to quit and the new
// start waits until they have gone, since a tracker takes a few seconds to flush and a start
// meanwhile would reach the dying one. The wait polls on the main queue (the main loop goes on)
// and gives up after kMaximumQuitWait, starting all the same. Without a repair a tracker is
// started only when no current one runs.
class TrackerLauncher {
public:
    TrackerLauncher() = delete;

    static constexpr double kMaximumQuitWait = 10.0;
    static constexpr double kQuitPollInterval = 0.25;

    // The running trackers that count: those whose bundle gives a short version that does not
    // begin with "1." (old trackers, and instances whose bundle or version cannot be read, are
    // left out), in the order the desktop lists them.
    static std::vector<std::shared_ptr<kit::RunningApplication>> runningCurrentHelpers();

    // How the start went; a waiting start fills it in later.
    struct Report {
        enum class State { CurrentTrackerRuns, WaitingForQuit, Started, NotStarted };
        State state = State::CurrentTrackerRuns;
        // The trackers asked to quit first.
        std::size_t askedToQuit = 0;
        // Why the tracker was not started.
        std::string failure;

        std::string description() const;
    };

    // `migrated`: whether the login items were just repaired.
    static std::shared_ptr<Report const> startHelperAfterLaunch(bool migrated);
};

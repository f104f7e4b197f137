#pragma once

#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraUI/SharedProgramOptions.h"
#include "kit/foundation/Result.h"

class AppDelegate;

namespace kit {
class SimulatedDesktop;
}

// The main program as main() runs it: reads the command line, sets up the process (bundle,
// settings domain, main interface, the main window's storyboard) and runs the application until
// it has quit. URLs among the arguments reach the program as GetURL events, other arguments as
// files to open. "--desktop FILE" puts a simulated desktop in place of the real one, on
// MOVIRA_HOME or else a fresh data folder (never the user's): start-up runs as usual, a first
// start's onboarding is gone through as a user would, and a summary of the main window is
// printed once it is up. With "--replay" the desktop's timeline runs on the same manual clock as
// the tracker's replay, so that a day the tracker replayed is today here; the summary follows
// the timeline and the program quits through its quit flow.
class MainProgram {
public:
    MainProgram() = delete;

    static constexpr auto kExecutableName = "Movira";
    static constexpr auto kVersion = "2.1";
    static constexpr auto kDesktopOption = sharedprogramoptions::kDesktopOption;
    static constexpr auto kReplayOption = sharedprogramoptions::kReplayOption;
    static constexpr auto kHelpOption = sharedprogramoptions::kHelpOption;
    static constexpr auto kShortHelpOption = sharedprogramoptions::kShortHelpOption;
    static constexpr auto kVersionOption = sharedprogramoptions::kVersionOption;

    enum class Request { Run, Help, Version };

    struct Options {
        Request request = Request::Run;
        std::optional<std::filesystem::path> desktopFile;
        bool replay = false;
        // In the order given.
        std::vector<std::string> urls;
        std::vector<std::string> files;
    };
    // Fails for an option it does not know, "--desktop" without a file and "--replay" without
    // a desktop.
    static kit::Result<Options> parseCommandLine(std::vector<std::string> const& arguments);
    static std::string usage();

    // The whole program; the exit status.
    static int main(std::vector<std::string> const& arguments, std::ostream& out = std::cout, std::ostream& err = std::cerr);

    // Readies the process-wide parts the program shares with its tests: the bundle, the settings
    // domain, the main interface and the main window's storyboard.
    static void registerProgram();

    // Goes through the open onboarding window as a user does, pressing Continue until it has
    // finished; false when none is open.
    static bool finishOnboardingAsAUser(AppDelegate& delegate);

    // What the user sees, as plain text: the first screen and the tracker's start, the layouts,
    // the range with its activities and the time per project, and where the database lies.
    static std::string summary(AppDelegate& delegate, std::string const& desktopName);
};

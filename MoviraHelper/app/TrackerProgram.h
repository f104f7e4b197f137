#pragma once

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frameworks/MoviraDatabase/AppActivityWithStrings.h"
#include "kit/foundation/Date.h"
#include "frameworks/MoviraUI/SharedProgramOptions.h"
#include "kit/foundation/Result.h"

namespace kit {
class SimulatedDesktop;
}

// The tracker program as main() runs it: reads the command line, sets up the process (bundle,
// settings domain, scripting dictionary, main interface) and runs the application until it has
// quit. "--desktop FILE" puts a simulated desktop in place of the real one; with "--replay" its
// timeline runs on a manual clock as fast as it can, the program quits through its normal quit
// flow once the timeline is over, and the activities it recorded are read back from the
// database and printed. The remaining arguments are the ones the application sees (the
// diagnostic switches among them).
class TrackerProgram {
public:
    TrackerProgram() = delete;

    static constexpr auto kDesktopOption = sharedprogramoptions::kDesktopOption;
    static constexpr auto kReplayOption = sharedprogramoptions::kReplayOption;
    static constexpr auto kVersion = "1.0";
    // How long the replay keeps tracking after the timeline's last step, so that the last
    // state is recorded too.
    static constexpr double kReplayTail = 30.0;

    static constexpr auto kHelpOption = sharedprogramoptions::kHelpOption;
    static constexpr auto kShortHelpOption = sharedprogramoptions::kShortHelpOption;
    static constexpr auto kVersionOption = sharedprogramoptions::kVersionOption;

    // What the command line asks for: a run of the tracker, or only a text about it.
    enum class Request { Run, Help, Version };

    struct Options {
        Request request = Request::Run;
        std::optional<std::filesystem::path> desktopFile;
        bool replay = false;
        // One of the application's diagnostic switches (a dump) is among its arguments.
        bool diagnosticRun = false;
        // The program path first, then every argument the program's own options left.
        std::vector<std::string> applicationArguments;
    };
    // Fails for an option it does not know, a stray argument, "--desktop" without a file and
    // "--replay" without a desktop.
    static kit::Result<Options> parseCommandLine(std::vector<std::string> const& arguments);

    // The text of "--help": the options, where the data goes and how a live run ends.
    static std::string usage();

    // The whole program; the exit status.
    static int main(std::vector<std::string> const& arguments, std::ostream& out = std::cout, std::ostream& err = std::cerr);

    // Runs the launched-to-be application while the desktop's timeline plays, quits it once the
    // timeline (and kReplayTail) is over, and prints what was recorded to `out`. Expects the
    // process set up for the tracker (main interface registered, desktop installed) on a manual
    // clock. The exit status.
    static int replay(kit::SimulatedDesktop& desktop, std::ostream& out, std::string const& desktopName);

    // The recorded activities as a table, one line each: start, duration, application, window
    // title, and the document or URL.
    static std::string activityTable(std::vector<AppActivityWithStrings> const& activities);

    // Readies the process-wide parts the program shares with its tests: the bundle, the
    // settings domain, the scripting dictionary and the main interface.
    static void registerProgram();

    // The quit requests of the system (SIGTERM, SIGINT, SIGHUP) go through the application's
    // quit flow, so the loop flushes before the program ends. A thread of its own waits for the
    // signals, which every other thread keeps blocked; call it before starting other threads.
    static void routeQuitSignalsToQuitFlow();

    // Opens the shared database before the application starts. When it cannot be opened the
    // user is told through the alert presenter and on `err`, and the program is to end: a
    // tracker that records nothing must not look as if it ran.
    static bool openDatabaseOrTellTheUser(std::ostream& err);
};

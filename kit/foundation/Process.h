#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "kit/foundation/Result.h"

namespace kit {

// A child program, started from an executable path and an argument list with posix_spawn:
// no shell and no search of PATH, so no argument is ever read as a command. Output can be
// inherited, captured or discarded; captured output is read while the child runs, so a child
// that writes a lot never blocks. A launch that cannot happen (no such executable, no such
// working folder) is an error, never a crash. Destroying a Process does not stop the child.
class Process {
public:
    enum class Stream { Inherit, Capture, Discard };
    enum class TerminationReason { Exit, UncaughtSignal };

    struct Configuration {
        std::filesystem::path executable {};
        // The arguments after the program's own name, which is the executable path.
        std::vector<std::string> arguments {};
        // None passes this process's environment on.
        std::optional<std::map<std::string, std::string>> environment {};
        std::optional<std::filesystem::path> currentDirectory {};
        Stream standardOutput = Stream::Inherit;
        Stream standardError = Stream::Inherit;
        // Bytes the child reads on its standard input (written on a pipe, then closed); none
        // gives it this process's standard input.
        std::optional<std::string> standardInput {};
        // The child leads a session of its own (setsid), so that it outlives this process's
        // terminal and process group.
        bool startsNewSession = false;
    };

    static Result<std::shared_ptr<Process>> launch(Configuration configuration);
    // Starts a program that lives on by itself: in a session of its own, with empty input and its
    // output discarded, and reaped by a thread of this process when it ends, so that it never
    // lingers as a zombie. Gives its process identifier.
    static Result<int> launchDetached(Configuration configuration);

    // This user's processes under `processRoot` (a /proc folder) whose name is `name` and that
    // hold `file` open, by process identifier, this process left out. Processes that cannot be
    // read (another user's, one that just ended) are not listed.
    static std::vector<int> processesHoldingFileOpen(std::string_view name, std::filesystem::path const& file,
        std::filesystem::path const& processRoot = "/proc");

    struct Private {
        explicit Private() = default;
    };
    explicit Process(Private);
    ~Process();
    Process(Process const&) = delete;
    Process& operator=(Process const&) = delete;

    int processIdentifier() const { return m_pid; }
    bool isRunning();
    // Blocks until the child has ended and its captured output is read.
    void waitUntilExit();
    // The same, for at most `seconds` of real time; false when the child still runs then.
    bool waitUntilExit(double seconds);
    // Sends SIGKILL; false when the child has already ended.
    bool kill();
    // Sends SIGTERM; false when the child has already ended.
    bool terminate();

    // The exit code, or the number of the signal that ended the child; none while it runs.
    std::optional<int> terminationStatus() const;
    std::optional<TerminationReason> terminationReason() const;

    // What the child wrote to a captured stream; complete once waitUntilExit returned.
    std::string standardOutput() const;
    std::string standardError() const;

    struct Pipes;

private:
    void record(int waitStatus);
    void stopReading();
    void stopWriting();

    int m_pid = -1;
    std::optional<int> m_waitStatus;
    std::unique_ptr<Pipes> m_pipes;
    mutable std::mutex m_outputMutex;
    std::string m_standardOutput;
    std::string m_standardError;
    std::thread m_reader;
    std::thread m_writer;
};

// How a program run to its end went.
struct ProcessOutput {
    int status = 0;
    Process::TerminationReason reason = Process::TerminationReason::Exit;
    std::string standardOutput;
    std::string standardError;

    bool succeeded() const { return reason == Process::TerminationReason::Exit && status == 0; }
};

// Runs the executable to its end with both outputs captured.
Result<ProcessOutput> runAndCapture(std::filesystem::path const& executable, std::vector<std::string> const& arguments);

}

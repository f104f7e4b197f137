#include "kit/foundation/Process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <pthread.h>

#include <cerrno>
#include <chrono>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

#include <fmt/format.h>

extern char** environ;

namespace kit {

struct Process::Pipes {
    int output = -1;
    int error = -1;
    // Written to once to make the reader finish: drain what is there, then stop.
    int wakeRead = -1;
    int wakeWrite = -1;

    ~Pipes()
    {
        for (int fd : { output, error, wakeRead, wakeWrite }) {
            if (fd >= 0)
                close(fd);
        }
    }
};

namespace {

class FileActions {
public:
    FileActions() { m_ok = posix_spawn_file_actions_init(&m_actions) == 0; }
    ~FileActions()
    {
        if (m_ok)
            posix_spawn_file_actions_destroy(&m_actions);
    }
    FileActions(FileActions const&) = delete;
    FileActions& operator=(FileActions const&) = delete;
    posix_spawn_file_actions_t* get() { return &m_actions; }
    bool ok() const { return m_ok; }

private:
    posix_spawn_file_actions_t m_actions;
    bool m_ok = false;
};

class Attributes {
public:
    Attributes() { m_ok = posix_spawnattr_init(&m_attributes) == 0; }
    ~Attributes()
    {
        if (m_ok)
            posix_spawnattr_destroy(&m_attributes);
    }
    Attributes(Attributes const&) = delete;
    Attributes& operator=(Attributes const&) = delete;
    posix_spawnattr_t* get() { return &m_attributes; }
    bool ok() const { return m_ok; }

private:
    posix_spawnattr_t m_attributes;
    bool m_ok = false;
};

struct Pipe {
    int read = -1;
    int write = -1;

    bool open()
    {
        int fds[2];
        if (pipe2(fds, O_CLOEXEC) != 0)
            return false;
        read = fds[0];
        write = fds[1];
        return true;
    }
    void closeBoth()
    {
        if (read >= 0)
            close(read);
        if (write >= 0)
            close(write);
        read = write = -1;
    }
};

Error errorFromCode(std::string const& what, int code)
{
    return Error(fmt::format("{}: {}", what, std::strerror(code)), code);
}

// Sets up one of the child's output streams; a captured one gets a new pipe.
bool arrangeStream(Process::Stream stream, int childFd, FileActions& actions, Pipe& pipe)
{
    switch (stream) {
    case Process::Stream::Inherit:
        return true;
    case Process::Stream::Discard:
        return posix_spawn_file_actions_addopen(actions.get(), childFd, "/dev/null", O_WRONLY, 0) == 0;
    case Process::Stream::Capture:
        return pipe.open() && posix_spawn_file_actions_adddup2(actions.get(), pipe.write, childFd) == 0;
    }
    return false;
}

}

Result<std::shared_ptr<Process>> Process::launch(Configuration configuration)
{
    auto const& executable = configuration.executable;
    struct stat info {};
    if (executable.empty() || stat(executable.c_str(), &info) != 0)
        return errorFromCode(fmt::format("Cannot launch \"{}\"", executable.string()), errno ? errno : ENOENT);
    if (S_ISDIR(info.st_mode))
        return errorFromCode(fmt::format("Cannot launch \"{}\"", executable.string()), EISDIR);
    if (access(executable.c_str(), X_OK) != 0)
        return errorFromCode(fmt::format("Cannot launch \"{}\"", executable.string()), errno);
    if (configuration.currentDirectory) {
        struct stat folder {};
        if (stat(configuration.currentDirectory->c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode))
            return errorFromCode(
                fmt::format("Cannot launch \"{}\" in \"{}\"", executable.string(), configuration.currentDirectory->string()),
                ENOTDIR);
    }

    FileActions actions;
    Attributes attributes;
    if (!actions.ok() || !attributes.ok())
        return Error("Cannot prepare a launch", ENOMEM);

    // The child starts with default signal handling and nothing blocked, whatever this process did.
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(attributes.get(), &all);
    posix_spawnattr_setsigmask(attributes.get(), &none);
    short flags = POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK;
    if (configuration.startsNewSession)
        flags |= POSIX_SPAWN_SETSID;
    posix_spawnattr_setflags(attributes.get(), flags);

    Pipe output;
    Pipe error;
    Pipe input;
    auto closePipes = [&] {
        output.closeBoth();
        error.closeBoth();
        input.closeBoth();
    };
    if (configuration.standardInput
        && (!input.open() || posix_spawn_file_actions_adddup2(actions.get(), input.read, STDIN_FILENO) != 0)) {
        closePipes();
        return Error("Cannot set up the input of a launch", errno);
    }
    if (!arrangeStream(configuration.standardOutput, STDOUT_FILENO, actions, output)
        || !arrangeStream(configuration.standardError, STDERR_FILENO, actions, error)) {
        closePipes();
        return Error("Cannot set up the output of a launch", errno);
    }
    if (configuration.currentDirectory
        && posix_spawn_file_actions_addchdir_np(actions.get(), configuration.currentDirectory->c_str()) != 0) {
        closePipes();
        return Error("Cannot set up the working folder of a launch", errno);
    }

    std::vector<std::string> argumentTexts;
    argumentTexts.reserve(configuration.arguments.size() + 1);
    argumentTexts.push_back(executable.string());
    for (auto const& argument : configuration.arguments)
        argumentTexts.push_back(argument);
    std::vector<char*> argv;
    for (auto& text : argumentTexts)
        argv.push_back(text.data());
    argv.push_back(nullptr);

    std::vector<std::string> environmentTexts;
    std::vector<char*> envp;
    char** environment = environ;
    if (configuration.environment) {
        for (auto const& [name, value] : *configuration.environment)
            environmentTexts.push_back(name + "=" + value);
        for (auto& text : environmentTexts)
            envp.push_back(text.data());
        envp.push_back(nullptr);
        environment = envp.data();
    }

    pid_t pid = -1;
    int spawned = posix_spawn(&pid, executable.c_str(), actions.get(), attributes.get(), argv.data(), environment);
    if (spawned != 0) {
        closePipes();
        return errorFromCode(fmt::format("Cannot launch \"{}\"", executable.string()), spawned);
    }

    auto process = std::make_shared<Process>(Private {});
    process->m_pid = pid;
    process->m_pipes = std::make_unique<Pipes>();
    auto& pipes = *process->m_pipes;
    if (output.write >= 0)
        close(output.write);
    if (error.write >= 0)
        close(error.write);
    pipes.output = output.read;
    pipes.error = error.read;
    if (input.read >= 0)
        close(input.read);
    if (input.write >= 0) {
        // Written from a thread of its own, so that a child that reads slowly (or never) cannot
        // block the launcher; a child that ends early makes the write fail instead of raising
        // SIGPIPE, which the writer blocks for itself.
        process->m_writer = std::thread([fd = input.write, data = std::move(*configuration.standardInput)] {
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            std::size_t written = 0;
            while (written < data.size()) {
                ssize_t count = write(fd, data.data() + written, data.size() - written);
                if (count < 0 && errno == EINTR)
                    continue;
                if (count <= 0)
                    break;
                written += static_cast<std::size_t>(count);
            }
            close(fd);
            // A SIGPIPE left pending on this thread goes with it.
            timespec none {};
            while (sigtimedwait(&pipeSignal, nullptr, &none) == SIGPIPE) { }
        });
    }

    if (pipes.output >= 0 || pipes.error >= 0) {
        // Without a wake pipe the reader reads until the child closes its outputs.
        Pipe wake;
        wake.open();
        pipes.wakeRead = wake.read;
        pipes.wakeWrite = wake.write;
        Process* self = process.get();
        process->m_reader = std::thread([self] {
            auto& pipes = *self->m_pipes;
            int fds[2] = { pipes.output, pipes.error };
            bool draining = false;
            char buffer[65536];
            while (fds[0] >= 0 || fds[1] >= 0) {
                pollfd polled[3];
                nfds_t count = 0;
                int which[3];
                for (int i = 0; i < 2; ++i) {
                    if (fds[i] >= 0) {
                        polled[count] = pollfd { fds[i], POLLIN, 0 };
                        which[count++] = i;
                    }
                }
                if (!draining && pipes.wakeRead >= 0) {
                    polled[count] = pollfd { pipes.wakeRead, POLLIN, 0 };
                    which[count++] = 2;
                }
                int ready = poll(polled, count, draining ? 0 : -1);
                if (ready < 0 && errno == EINTR)
                    continue;
                if (ready <= 0)
                    break;
                for (nfds_t k = 0; k < count; ++k) {
                    if (!(polled[k].revents & (POLLIN | POLLHUP | POLLERR)))
                        continue;
                    if (which[k] == 2) {
                        draining = true;
                        continue;
                    }
                    int& fd = fds[which[k]];
                    ssize_t got = read(fd, buffer, sizeof buffer);
                    if (got < 0 && errno == EINTR)
                        continue;
                    if (got <= 0) {
                        fd = -1;
                        continue;
                    }
                    std::lock_guard lock(self->m_outputMutex);
                    (which[k] == 0 ? self->m_standardOutput : self->m_standardError).append(buffer, static_cast<std::size_t>(got));
                }
            }
        });
    }
    return process;
}

Process::Process(Private) { }

Process::~Process()
{
    stopWriting();
    stopReading();
    if (!m_waitStatus && m_pid > 0) {
        int status = 0;
        // Reaps a child that has already ended; one that still runs is left alone.
        waitpid(m_pid, &status, WNOHANG);
    }
}

void Process::stopReading()
{
    if (!m_reader.joinable())
        return;
    if (m_pipes && m_pipes->wakeWrite >= 0) {
        char byte = 1;
        while (write(m_pipes->wakeWrite, &byte, 1) < 0 && errno == EINTR) { }
    }
    m_reader.join();
}

void Process::stopWriting()
{
    if (m_writer.joinable())
        m_writer.join();
}

void Process::record(int waitStatus)
{
    m_waitStatus = waitStatus;
}

bool Process::isRunning()
{
    if (m_waitStatus)
        return false;
    int status = 0;
    pid_t result = waitpid(m_pid, &status, WNOHANG);
    if (result == m_pid) {
        record(status);
        return false;
    }
    return result == 0;
}

void Process::waitUntilExit()
{
    if (!m_waitStatus) {
        int status = 0;
        pid_t result = -1;
        do {
            result = waitpid(m_pid, &status, 0);
        } while (result < 0 && errno == EINTR);
        if (result == m_pid)
            record(status);
    }
    // What the child wrote before it ended is in the pipes: read it all, then stop, so that a
    // grandchild holding the pipe open cannot keep us waiting.
    stopWriting();
    stopReading();
}

bool Process::waitUntilExit(double seconds)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (isRunning()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        // Real time: the child is a real program, not something on the run loop.
        timespec pause { 0, 5'000'000 };
        nanosleep(&pause, nullptr);
    }
    waitUntilExit();
    return true;
}

bool Process::kill()
{
    if (!isRunning())
        return false;
    return ::kill(m_pid, SIGKILL) == 0;
}

bool Process::terminate()
{
    if (!isRunning())
        return false;
    return ::kill(m_pid, SIGTERM) == 0;
}

std::optional<int> Process::terminationStatus() const
{
    if (!m_waitStatus)
        return std::nullopt;
    if (WIFSIGNALED(*m_waitStatus))
        return WTERMSIG(*m_waitStatus);
    return WEXITSTATUS(*m_waitStatus);
}

std::optional<Process::TerminationReason> Process::terminationReason() const
{
    if (!m_waitStatus)
        return std::nullopt;
    return WIFSIGNALED(*m_waitStatus) ? TerminationReason::UncaughtSignal : TerminationReason::Exit;
}

std::string Process::standardOutput() const
{
    std::lock_guard lock(m_outputMutex);
    return m_standardOutput;
}

std::string Process::standardError() const
{
    std::lock_guard lock(m_outputMutex);
    return m_standardError;
}

Result<ProcessOutput> runAndCapture(std::filesystem::path const& executable, std::vector<std::string> const& arguments)
{
    Process::Configuration configuration;
    configuration.executable = executable;
    configuration.arguments = arguments;
    configuration.standardOutput = Process::Stream::Capture;
    configuration.standardError = Process::Stream::Capture;
    auto process = Process::launch(std::move(configuration));
    if (!process)
        return process.error();
    auto& child = *process.value();
    child.waitUntilExit();
    ProcessOutput output;
    output.status = child.terminationStatus().value_or(-1);
    output.reason = child.terminationReason().value_or(Process::TerminationReason::Exit);
    output.standardOutput = child.standardOutput();
    output.standardError = child.standardError();
    return output;
}

Result<int> Process::launchDetached(Configuration configuration)
{
    configuration.standardInput = std::string();
    configuration.standardOutput = Stream::Discard;
    configuration.standardError = Stream::Discard;
    configuration.startsNewSession = true;
    auto launched = launch(std::move(configuration));
    if (!launched.ok())
        return launched.error();
    auto process = std::move(launched).value();
    int identifier = process->processIdentifier();
    std::thread([process] { process->waitUntilExit(); }).detach();
    return identifier;
}

namespace {

namespace fs = std::filesystem;

std::optional<std::string> readSmallFile(fs::path const& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return std::nullopt;
    std::string text;
    text.resize(4096);
    file.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(file.gcount()));
    return text;
}

// The real user id from a /proc status file ("Uid:\t1000\t1000\t1000\t1000").
std::optional<long> userOfProcess(fs::path const& folder)
{
    auto status = readSmallFile(folder / "status");
    if (!status)
        return std::nullopt;
    std::istringstream lines(*status);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("Uid:", 0) != 0)
            continue;
        std::istringstream fields(line.substr(4));
        long uid = -1;
        if (fields >> uid)
            return uid;
        return std::nullopt;
    }
    return std::nullopt;
}

bool isProcessNamed(fs::path const& folder, std::string_view name)
{
    auto comm = readSmallFile(folder / "comm");
    if (!comm)
        return false;
    while (!comm->empty() && (comm->back() == '\n' || comm->back() == '\0'))
        comm->pop_back();
    return *comm == name;
}

bool holdsFileOpen(fs::path const& processFolder, fs::path const& file)
{
    std::error_code error;
    for (auto const& descriptor : fs::directory_iterator(processFolder / "fd", error)) {
        std::error_code unreadable;
        if (fs::read_symlink(descriptor.path(), unreadable) == file)
            return true;
    }
    return false;
}

std::optional<std::int32_t> processIdentifierOfFolder(std::string const& name)
{
    if (name.empty() || name.size() > 9 || !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return static_cast<std::int32_t>(std::stol(name));
}

}

std::vector<int> Process::processesHoldingFileOpen(std::string_view name, fs::path const& file, fs::path const& processRoot)
{
    std::vector<int> found;
    std::error_code error;
    long ownUser = static_cast<long>(::getuid());
    auto ownIdentifier = static_cast<std::int32_t>(::getpid());
    auto canonicalFile = fs::weakly_canonical(file, error);
    for (auto const& entry : fs::directory_iterator(processRoot, error)) {
        auto identifier = processIdentifierOfFolder(entry.path().filename().string());
        if (!identifier || *identifier == ownIdentifier)
            continue;
        if (isProcessNamed(entry.path(), name) && userOfProcess(entry.path()) == ownUser && holdsFileOpen(entry.path(), canonicalFile))
            found.push_back(*identifier);
    }
    std::sort(found.begin(), found.end());
    return found;
}

}

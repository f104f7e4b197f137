#pragma once

#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/Process.h"
#include "kit/foundation/RunLoop.h"

namespace bus_testing {

// A dbus-daemon of the test's own, so that tests running side by side never hear each other;
// this process and the programs it starts reach it through DBUS_SESSION_BUS_ADDRESS. With
// `admitEveryUser`, connections of other users are let in too (a session bus admits only its
// own user), so that a test can show what the programs do with them. Stopped by its process
// identifier when the object goes.
class PrivateSessionBus {
public:
    static std::optional<std::string> daemonPath()
    {
        for (auto const* path : { "/usr/bin/dbus-daemon", "/bin/dbus-daemon", "/usr/local/bin/dbus-daemon" }) {
            if (access(path, X_OK) == 0)
                return std::string(path);
        }
        return std::nullopt;
    }

    explicit PrivateSessionBus(bool admitEveryUser = false)
    {
        auto daemon = daemonPath();
        if (!daemon)
            return;
        m_folder = std::filesystem::temp_directory_path() / ("movira-bus-" + std::to_string(getpid()) + "-" + std::to_string(++s_count));
        std::filesystem::create_directories(m_folder);
        auto config = m_folder / "bus.conf";
        std::ofstream(config) << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                                 " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                                 "<busconfig>\n  <type>session</type>\n  <listen>unix:tmpdir=/tmp</listen>\n"
                                 "  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
                                 "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                                 "    <allow own=\"*\"/>\n"
                              << (admitEveryUser ? "    <allow user=\"*\"/>\n" : "") << "  </policy>\n</busconfig>\n";
        auto launched = kit::Process::launch({ .executable = *daemon,
            .arguments = { "--config-file=" + config.string(), "--nofork", "--nopidfile", "--print-address=1" },
            .standardOutput = kit::Process::Stream::Capture,
            .standardError = kit::Process::Stream::Discard });
        if (!launched.ok())
            return;
        m_daemon = launched.value();
        waitUntil([&] { return m_daemon->standardOutput().find('\n') != std::string::npos || !m_daemon->isRunning(); });
        auto output = m_daemon->standardOutput();
        auto end = output.find('\n');
        if (end != std::string::npos)
            m_address = output.substr(0, end);
    }

    ~PrivateSessionBus()
    {
        if (m_daemon && m_daemon->isRunning()) {
            m_daemon->terminate();
            m_daemon->waitUntilExit();
        }
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder);
    }

    bool isRunning() const { return !m_address.empty(); }
    std::string const& address() const { return m_address; }
    // Points this process's next connections at the bus.
    void enter() const { setenv("DBUS_SESSION_BUS_ADDRESS", m_address.c_str(), 1); }

    // Waits, in real time, for another process or the bus to have done something: the main loop
    // serves its descriptor sources meanwhile. False when `seconds` passed first.
    static bool waitUntil(std::function<bool()> const& condition, double seconds = 20)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            kit::RunLoop::main().serveDescriptorSources(0.02);
            kit::RunLoop::main().runDueWork();
        }
        return true;
    }

private:
    static inline int s_count = 0;
    std::filesystem::path m_folder;
    std::shared_ptr<kit::Process> m_daemon;
    std::string m_address;
};

}

// Skips the test without dbus-daemon (and fails it in CI, where it is installed).
#define SKIP_WITHOUT_PRIVATE_BUS(bus)                                                        \
    do {                                                                                     \
        if (!(bus).isRunning()) {                                                            \
            if (std::getenv("CI"))                                                           \
                FAIL() << "dbus-daemon did not start";                                       \
            GTEST_SKIP() << "dbus-daemon is not installed or did not start: no private bus"; \
        }                                                                                    \
    } while (false)

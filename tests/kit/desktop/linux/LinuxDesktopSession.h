#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/desktop/linux/DBusConnection.h"
#include "kit/desktop/linux/LogindPowerAssertions.h"
#include "kit/foundation/Process.h"

namespace linux_desktop_testing {

// The private display and session bus that scripts/desktop-session starts, and the programs a
// test runs on them. Every program is started here and stopped by its process identifier when
// the session ends. Without the display (or a tool), a test skips with a message, except in
// CI, where the packages are installed and a missing one is a failure.
class DesktopSession {
public:
    static bool inCI() { return std::getenv("CI") != nullptr; }

    // The reason the session cannot run here, if any.
    static std::optional<std::string> missingRequirement(std::vector<std::string> const& tools)
    {
        if (!std::getenv("MOVIRA_TEST_DISPLAY") || !std::getenv("MOVIRA_TEST_SESSION_BUS") || !std::getenv("MOVIRA_TEST_SYSTEM_BUS"))
            return std::string("no private display and bus: run under scripts/desktop-session");
        for (auto const& tool : tools) {
            if (!findTool(tool))
                return tool + " is not installed";
        }
        return std::nullopt;
    }

    static std::optional<std::string> findTool(std::string const& name)
    {
        for (auto const* folder : { "/usr/bin", "/usr/local/bin", "/bin", "/usr/libexec", "/usr/lib/at-spi2-core" }) {
            std::string path = std::string(folder) + "/" + name;
            if (access(path.c_str(), X_OK) == 0)
                return path;
        }
        return std::nullopt;
    }

    static std::string display() { return std::getenv("MOVIRA_TEST_DISPLAY"); }
    static std::string sessionBus() { return std::getenv("MOVIRA_TEST_SESSION_BUS"); }
    static std::string systemBus() { return std::getenv("MOVIRA_TEST_SYSTEM_BUS"); }

    // Points this process at the private display and bus.
    static void enter()
    {
        setenv("DISPLAY", display().c_str(), 1);
        setenv("DBUS_SESSION_BUS_ADDRESS", sessionBus().c_str(), 1);
        setenv("DBUS_SYSTEM_BUS_ADDRESS", systemBus().c_str(), 1);
    }

    ~DesktopSession() { stopAll(); }

    // Starts a program with the session's display and bus; fails the test when it cannot start.
    std::shared_ptr<kit::Process> start(std::string const& tool, std::vector<std::string> arguments,
        std::map<std::string, std::string> extraEnvironment = {})
    {
        auto path = findTool(tool);
        EXPECT_TRUE(path) << tool << " is not installed";
        if (!path)
            return nullptr;
        auto environment = currentEnvironment();
        environment["DISPLAY"] = display();
        environment["DBUS_SESSION_BUS_ADDRESS"] = sessionBus();
        environment["DBUS_SYSTEM_BUS_ADDRESS"] = systemBus();
        for (auto const& [key, value] : extraEnvironment)
            environment[key] = value;
        auto launched = kit::Process::launch({ .executable = *path, .arguments = std::move(arguments),
            .environment = std::move(environment), .standardOutput = kit::Process::Stream::Discard,
            .standardError = kit::Process::Stream::Discard });
        EXPECT_TRUE(launched.ok()) << (launched.ok() ? "" : launched.error().message);
        if (!launched.ok())
            return nullptr;
        m_processes.push_back(launched.value());
        return launched.value();
    }

    static std::map<std::string, std::string> currentEnvironment()
    {
        std::map<std::string, std::string> environment;
        for (char** variable = environ; *variable; ++variable) {
            std::string entry = *variable;
            auto equals = entry.find('=');
            if (equals != std::string::npos)
                environment[entry.substr(0, equals)] = entry.substr(equals + 1);
        }
        return environment;
    }

    // Takes a logind inhibitor as a program would; it lasts until the descriptor is closed.
    static int inhibit(kit::DBusConnection& systemBus, char const* what, char const* who, char const* why)
    {
        kit::DBusConnection::ScopedError error;
        sd_bus_message* raw = nullptr;
        int status = sd_bus_call_method(systemBus.bus(), kit::LogindPowerAssertions::kService, kit::LogindPowerAssertions::kPath,
            kit::LogindPowerAssertions::kManagerInterface, "Inhibit", &error.value, &raw, "ssss", what, who, why, "block");
        kit::DBusConnection::Message reply(raw);
        int descriptor = -1;
        if (status < 0 || sd_bus_message_read(reply.get(), "h", &descriptor) < 0)
            return -1;
        // The reply owns the descriptor it carries.
        return fcntl(descriptor, F_DUPFD_CLOEXEC, 3);
    }

    // What xprop, a program of the X distribution, reads as a window's _NET_WM_NAME.
    static std::string xpropName(long long window)
    {
        auto xprop = findTool("xprop");
        if (!xprop)
            return {};
        auto output = kit::runAndCapture(*xprop, { "-display", display(), "-id", std::to_string(window), "_NET_WM_NAME" });
        if (!output.ok())
            return {};
        auto const& text = output.value().standardOutput;
        auto open = text.find('"');
        auto close = text.rfind('"');
        return open == std::string::npos || close <= open ? std::string() : text.substr(open + 1, close - open - 1);
    }

    // Stops one program and waits for its end.
    static void stop(std::shared_ptr<kit::Process> const& process)
    {
        if (!process || !process->isRunning())
            return;
        process->terminate();
        process->waitUntilExit();
    }

    void stopAll()
    {
        // The last started first: a program stops before the window manager it ran under.
        for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it)
            stop(*it);
        m_processes.clear();
    }

    // Waits for another process to have done something, woken by the X connection's
    // descriptor or at the latest every 50 ms; false when the deadline passed first.
    static bool waitUntil(std::function<bool()> const& condition, int fileDescriptor = -1, double seconds = 10)
    {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            pollfd descriptor { fileDescriptor, POLLIN, 0 };
            poll(fileDescriptor >= 0 ? &descriptor : nullptr, fileDescriptor >= 0 ? 1 : 0, 50);
        }
        return true;
    }

private:
    std::vector<std::shared_ptr<kit::Process>> m_processes;
};

}

// Skips the test (fails it in CI) when the session or one of the tools is missing.
#define SKIP_WITHOUT_DESKTOP_SESSION(...)                                                                 \
    do {                                                                                                  \
        if (auto missing = ::linux_desktop_testing::DesktopSession::missingRequirement({ __VA_ARGS__ })) { \
            if (::linux_desktop_testing::DesktopSession::inCI())                                          \
                FAIL() << *missing;                                                                       \
            GTEST_SKIP() << *missing;                                                                     \
        }                                                                                                 \
    } while (false)

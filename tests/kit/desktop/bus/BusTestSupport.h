#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/desktop/bus/BusNotificationTransport.h"
#include "kit/desktop/bus/SessionBus.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Process.h"
#include "tests/kit/desktop/bus/PrivateSessionBus.h"

namespace bus_testing {

// This process's environment as a map, to hand on to a child with changes.
inline std::map<std::string, std::string> currentEnvironment()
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

// What a method call's reply said: "ok", "ok TEXT" for a text, or the error's name.
struct Reply {
    bool arrived = false;
    std::string text;
};

inline int recordReply(sd_bus_message* message, void* userData, sd_bus_error*)
{
    auto* reply = static_cast<Reply*>(userData);
    reply->arrived = true;
    if (auto const* error = sd_bus_message_get_error(message)) {
        reply->text = error->name;
        return 0;
    }
    char const* text = nullptr;
    reply->text = sd_bus_message_read_basic(message, 's', &text) > 0 ? std::string("ok ") + text : "ok";
    return 0;
}

// Calls a method from `client` without blocking the main loop, which serves the callee too
// when it lives in this process, and waits for the reply.
inline Reply callMethod(kit::SessionBus& client, std::string const& destination, char const* path, char const* interface,
    char const* member, std::function<void(sd_bus_message*)> const& append = {})
{
    sd_bus_message* raw = nullptr;
    EXPECT_GE(sd_bus_message_new_method_call(client.bus(), &raw, destination.c_str(), path, interface, member), 0);
    kit::BusMessage message(raw);
    if (append)
        append(message.get());
    Reply reply;
    EXPECT_GE(sd_bus_call_async(client.bus(), nullptr, message.get(), &recordReply, &reply, 0), 0);
    EXPECT_TRUE(PrivateSessionBus::waitUntil([&] { return reply.arrived; }));
    return reply;
}

// This process's main loop made ready for a test on `bus`, and a connection of its own there
// that carries `center`'s notifications; none, with a failure, when the bus refuses either.
inline std::shared_ptr<kit::SessionBus> connectCenter(PrivateSessionBus const& bus, kit::DistributedNotificationCenter& center)
{
    kit::RunLoop::main().removeAllWorkForTesting();
    kit::RunLoop::main().bindToCurrentThread();
    bus.enter();
    auto opened = kit::SessionBus::open();
    EXPECT_TRUE(opened.ok()) << (opened.ok() ? "" : opened.error().message);
    if (!opened.ok())
        return nullptr;
    auto transport = kit::BusNotificationTransport::make(opened.value(), center);
    EXPECT_TRUE(transport.ok()) << (transport.ok() ? "" : transport.error().message);
    if (!transport.ok())
        return nullptr;
    center.setTransport(transport.value());
    return opened.value();
}

// Whether some connection owns the well-known `name` on the bus, as the bus itself says.
inline bool nameHasOwner(kit::SessionBus& client, std::string const& name)
{
    kit::ScopedBusError error;
    sd_bus_message* raw = nullptr;
    int status = sd_bus_call_method(client.bus(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
        "NameHasOwner", &error.value, &raw, "s", name.c_str());
    kit::BusMessage reply(raw);
    int owned = 0;
    return status >= 0 && sd_bus_message_read(reply.get(), "b", &owned) >= 0 && owned;
}

// One of our programs on the test's bus and data folder, away from any display, its output
// captured.
inline std::shared_ptr<kit::Process> startProgram(PrivateSessionBus const& bus, std::string executable,
    std::filesystem::path const& home, std::vector<std::string> arguments)
{
    auto environment = currentEnvironment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    environment["MOVIRA_HOME"] = home.string();
    environment.erase("DISPLAY");
    auto launched = kit::Process::launch({ .executable = std::move(executable), .arguments = std::move(arguments),
        .environment = std::move(environment), .currentDirectory = home,
        .standardOutput = kit::Process::Stream::Capture, .standardError = kit::Process::Stream::Capture });
    EXPECT_TRUE(launched.ok()) << (launched.ok() ? "" : launched.error().message);
    return launched.ok() ? launched.value() : nullptr;
}

#ifdef MOVIRA_BUS_PEER
// The peer program on the test's bus, its output captured.
inline std::shared_ptr<kit::Process> startPeer(PrivateSessionBus const& bus, std::vector<std::string> arguments,
    std::vector<std::string> prefix = {})
{
    auto environment = currentEnvironment();
    environment["DBUS_SESSION_BUS_ADDRESS"] = bus.address();
    std::string executable = MOVIRA_BUS_PEER;
    if (!prefix.empty()) {
        executable = prefix.front();
        prefix.erase(prefix.begin());
        prefix.push_back(MOVIRA_BUS_PEER);
        arguments.insert(arguments.begin(), prefix.begin(), prefix.end());
    }
    auto launched = kit::Process::launch({ .executable = executable, .arguments = std::move(arguments),
        .environment = std::move(environment), .standardOutput = kit::Process::Stream::Capture,
        .standardError = kit::Process::Stream::Capture });
    EXPECT_TRUE(launched.ok()) << (launched.ok() ? "" : launched.error().message);
    return launched.ok() ? launched.value() : nullptr;
}

// Peers that stay on the bus until the test ends: each is stopped by its process identifier.
class Peers {
public:
    ~Peers()
    {
        for (auto const& peer : m_peers) {
            if (peer && peer->isRunning()) {
                peer->terminate();
                peer->waitUntilExit();
            }
        }
    }
    std::shared_ptr<kit::Process> start(PrivateSessionBus const& bus, std::vector<std::string> arguments, std::vector<std::string> prefix = {})
    {
        m_peers.push_back(startPeer(bus, std::move(arguments), std::move(prefix)));
        return m_peers.back();
    }

private:
    std::vector<std::shared_ptr<kit::Process>> m_peers;
};

#endif

inline std::vector<std::string> outputLines(kit::Process const& process)
{
    std::vector<std::string> lines;
    std::string text = process.standardOutput();
    std::size_t start = 0;
    for (auto end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

inline bool hasLine(kit::Process const& process, std::string const& line)
{
    auto lines = outputLines(process);
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Every log line of the test, in order.
class LogRecorder {
public:
    LogRecorder()
    {
        m_previous = kit::Log::setSink([this](kit::LogRecord const& record) { m_lines.push_back(record.message); });
    }
    ~LogRecorder() { kit::Log::setSink(m_previous); }
    std::vector<std::string> const& lines() const { return m_lines; }
    std::size_t countContaining(std::string const& text) const
    {
        return static_cast<std::size_t>(std::count_if(m_lines.begin(), m_lines.end(),
            [&](std::string const& line) { return line.find(text) != std::string::npos; }));
    }

private:
    kit::Log::Sink m_previous;
    std::vector<std::string> m_lines;
};

}

#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "kit/foundation/Log.h"
#include "kit/foundation/Process.h"
#include "tests/kit/desktop/bus/PrivateSessionBus.h"

namespace bus_testing {

#ifdef MOVIRA_BUS_PEER
// The peer program on the test's bus, its output captured.
inline std::shared_ptr<kit::Process> startPeer(PrivateSessionBus const& bus, std::vector<std::string> arguments,
    std::vector<std::string> prefix = {})
{
    std::map<std::string, std::string> environment;
    for (char** variable = environ; *variable; ++variable) {
        std::string entry = *variable;
        auto equals = entry.find('=');
        if (equals != std::string::npos)
            environment[entry.substr(0, equals)] = entry.substr(equals + 1);
    }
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

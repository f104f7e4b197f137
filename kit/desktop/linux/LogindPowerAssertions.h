#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>

#include "kit/desktop/PowerAssertions.h"
#include "kit/desktop/linux/DBusConnection.h"
#include "kit/foundation/Date.h"

namespace kit {

// logind's inhibitors on the system bus, read as power-management assertions: an "idle"
// inhibitor keeps the machine from idling as a call or a film does, a "sleep" inhibitor keeps
// it from sleeping. Each is listed under the process logind names, whether or not that process
// still exists, with who took it as the process name and why as the assertion's name. logind
// does not tell when an inhibitor was taken; the first query that saw it stands in.
class LogindPowerAssertions final : public PowerAssertionsBackend {
    struct Private { };

public:
    LogindPowerAssertions(Private, std::unique_ptr<DBusConnection> bus) : m_bus(std::move(bus)) { }
    static constexpr auto kService = "org.freedesktop.login1";
    static constexpr auto kPath = "/org/freedesktop/login1";
    static constexpr auto kManagerInterface = "org.freedesktop.login1.Manager";

    static Result<std::shared_ptr<LogindPowerAssertions>> open();

    Result<AssertionsByProcess> copyAssertionsByProcess() override;

private:

    using Key = std::tuple<std::string, std::string, std::string, std::uint32_t>;
    std::mutex m_mutex;
    std::unique_ptr<DBusConnection> m_bus;
    std::map<Key, Date> m_firstSeen;
};

}

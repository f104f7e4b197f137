#include "kit/desktop/linux/LogindUserInput.h"

#include <cstdint>
#include <ctime>

#include "kit/desktop/linux/LogindPowerAssertions.h"

namespace kit {

namespace {

constexpr auto kLogindService = LogindPowerAssertions::kService;
constexpr auto kLogindPath = LogindPowerAssertions::kPath;
constexpr auto kLogindManager = LogindPowerAssertions::kManagerInterface;

}

Result<std::shared_ptr<LogindUserInput>> LogindUserInput::open()
{
    auto bus = DBusConnection::open(DBusConnection::Bus::System);
    if (!bus.ok())
        return bus.error();
    return std::make_shared<LogindUserInput>(Private(), std::move(bus).value());
}

double LogindUserInput::secondsSinceLastUserInput()
{
    std::lock_guard lock(m_mutex);
    DBusConnection::ScopedError error;
    int idle = 0;
    if (sd_bus_get_property_trivial(m_bus->bus(), kLogindService, kLogindPath, kLogindManager, "IdleHint", &error.value, 'b', &idle) < 0 || !idle)
        return 0;
    std::uint64_t since = 0;
    DBusConnection::ScopedError sinceError;
    if (sd_bus_get_property_trivial(m_bus->bus(), kLogindService, kLogindPath, kLogindManager, "IdleSinceHintMonotonic",
            &sinceError.value, 't', &since) < 0)
        return 0;
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    double nowMicroseconds = static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
    double seconds = (nowMicroseconds - static_cast<double>(since)) / 1e6;
    return seconds > 0 ? seconds : 0;
}

}

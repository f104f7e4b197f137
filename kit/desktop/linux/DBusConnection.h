#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <systemd/sd-bus.h>

#include "kit/foundation/Result.h"

namespace kit {

// One connection to a D-Bus bus over sd-bus, for the desktop backends that talk to services:
// logind on the system bus, the notification server and the accessibility switch on the
// session bus. The bus addresses are the ones sd-bus reads ($DBUS_SESSION_BUS_ADDRESS,
// $DBUS_SYSTEM_BUS_ADDRESS), so tests point them at private buses. Every method call is bounded
// by the connection's timeout. sd-bus itself is not thread-safe: every use of bus() holds
// mutex(), and startDispatching() runs the handlers of incoming signals on a thread of the
// connection's own, under the same lock.
class DBusConnection {
    struct Private { };

public:
    DBusConnection(Private, sd_bus* bus) : m_bus(bus) { }
    enum class Bus { Session, System };
    static constexpr double kDefaultTimeout = 2.0;

    static Result<std::unique_ptr<DBusConnection>> open(Bus bus, double timeoutSeconds = kDefaultTimeout);
    ~DBusConnection();
    DBusConnection(DBusConnection const&) = delete;
    DBusConnection& operator=(DBusConnection const&) = delete;

    sd_bus* bus() const { return m_bus; }
    std::mutex& mutex() { return m_mutex; }
    // Handles incoming messages on a thread of its own until the connection is destroyed.
    void startDispatching();
    // Runs the handlers of whatever arrived (signals, replies) without waiting.
    void processPending();
    // The descriptor to wait on for incoming messages.
    int fileDescriptor() const { return sd_bus_get_fd(m_bus); }

    // An error of sd-bus as a kit::Error: the bus's error name and message, or the errno's text.
    static Error errorOf(int status, sd_bus_error const* error, std::string const& what);

    // Frees sd-bus messages and error values at the end of a scope.
    struct MessageDeleter {
        void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
    };
    using Message = std::unique_ptr<sd_bus_message, MessageDeleter>;
    struct ScopedError {
        sd_bus_error value = SD_BUS_ERROR_NULL;
        ~ScopedError() { sd_bus_error_free(&value); }
    };

private:
    sd_bus* m_bus = nullptr;
    std::mutex m_mutex;
    std::atomic<bool> m_stopping { false };
    std::thread m_dispatcher;
};

}

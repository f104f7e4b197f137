#include "kit/desktop/linux/DBusConnection.h"

#include <cstring>

#include <poll.h>

namespace kit {

Result<std::unique_ptr<DBusConnection>> DBusConnection::open(Bus bus, double timeoutSeconds)
{
    sd_bus* connection = nullptr;
    int status = bus == Bus::Session ? sd_bus_open_user(&connection) : sd_bus_open_system(&connection);
    if (status < 0)
        return errorOf(status, nullptr, bus == Bus::Session ? "the session bus" : "the system bus");
    sd_bus_set_method_call_timeout(connection, static_cast<std::uint64_t>(timeoutSeconds * 1e6));
    return std::make_unique<DBusConnection>(Private(), connection);
}

DBusConnection::~DBusConnection()
{
    m_stopping = true;
    if (m_dispatcher.joinable())
        m_dispatcher.join();
    if (m_bus)
        sd_bus_flush_close_unref(m_bus);
}

void DBusConnection::processPending()
{
    // Each call handles at most one message; a positive answer means there may be more.
    for (int i = 0; i < 1000 && sd_bus_process(m_bus, nullptr) > 0; ++i) { }
}

void DBusConnection::startDispatching()
{
    if (m_dispatcher.joinable())
        return;
    m_dispatcher = std::thread([this] {
        while (!m_stopping) {
            {
                std::lock_guard lock(m_mutex);
                processPending();
            }
            // A message another thread's call read off the socket is handled on the next round
            // at the latest, so the wait stays short.
            pollfd descriptor { fileDescriptor(), POLLIN, 0 };
            poll(&descriptor, 1, 100);
        }
    });
}

Error DBusConnection::errorOf(int status, sd_bus_error const* error, std::string const& what)
{
    if (error && sd_bus_error_is_set(error))
        return Error(what + ": " + error->name + (error->message ? std::string(": ") + error->message : ""), -status);
    return Error(what + ": " + std::strerror(-status), -status);
}

}

#pragma once

#include <sys/types.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include <systemd/sd-bus.h>

#include "kit/foundation/Result.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

// The program's connection to the user's session bus, served on the main run loop: the loop
// waits on the connection's descriptor and deadline, and every handler of an incoming signal or
// method call runs on the main thread, where sd-bus is used alone. Made at start when a session
// bus answers ($DBUS_SESSION_BUS_ADDRESS, as sd-bus reads it); the program keeps it for its life.
class SessionBus : public std::enable_shared_from_this<SessionBus> {
    struct Private { };

public:
    // Messages handled each time the loop serves the connection, so that a flood of signals
    // leaves the loop time for its other work between rounds.
    static constexpr int kMessagesPerRound = 64;
    static constexpr double kMethodCallTimeout = 5.0;

    static Result<std::shared_ptr<SessionBus>> open();
    SessionBus(Private, sd_bus* bus);
    ~SessionBus();
    SessionBus(SessionBus const&) = delete;
    SessionBus& operator=(SessionBus const&) = delete;

    sd_bus* bus() const { return m_bus; }
    std::string uniqueName() const;

    enum class NameRequest { Owned, TakenByAnother };
    // Asks for a well-known name without queueing for it.
    Result<NameRequest> requestName(std::string const& name);

    // Whether the sender of a message runs as this process's user; logs and gives false for
    // another user, or for a sender whose user the bus cannot say. `what` names the message in
    // the log ("a notification", "a method call").
    bool isFromThisUser(sd_bus_message* message, std::string_view what);
    // Logs a message that was refused, with its sender's name and user.
    void logRejected(sd_bus_message* message, std::string_view what, std::string_view reason);
    // The user the sender's connection runs as, asked of the bus once per sender.
    std::optional<uid_t> senderUserID(sd_bus_message* message);

    // Sends whatever is queued, waiting until it is written.
    void flush();
    // Handles incoming messages now (a round as the loop would do it); for tests.
    void processPendingForTesting() { serve(); }

private:
    void serve();
    DescriptorWatch watch() const;

    sd_bus* m_bus = nullptr;
    std::map<std::string, std::optional<uid_t>> m_senderUsers;
    DescriptorSource m_source;
};

// Frees sd-bus values at the end of a scope.
struct BusMessageDeleter {
    void operator()(sd_bus_message* message) const { sd_bus_message_unref(message); }
};
using BusMessage = std::unique_ptr<sd_bus_message, BusMessageDeleter>;
struct BusSlotDeleter {
    void operator()(sd_bus_slot* slot) const { sd_bus_slot_unref(slot); }
};
using BusSlot = std::unique_ptr<sd_bus_slot, BusSlotDeleter>;
struct ScopedBusError {
    sd_bus_error value = SD_BUS_ERROR_NULL;
    ScopedBusError() = default;
    ScopedBusError(ScopedBusError const&) = delete;
    ScopedBusError& operator=(ScopedBusError const&) = delete;
    ~ScopedBusError() { sd_bus_error_free(&value); }
};

// An sd-bus failure as a kit::Error: the bus's error name and message, or the errno's text.
Error busError(int status, sd_bus_error const* error, std::string const& what);

}

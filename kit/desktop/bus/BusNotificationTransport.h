#pragma once

#include <memory>

#include "kit/desktop/bus/SessionBus.h"
#include "kit/foundation/NotificationCenter.h"

namespace kit {

// Carries the distributed notification centre's posts to the user's other programs as signals
// on the session bus, and hands theirs to the centre on the main thread. A signal of this
// process's own comes back from the bus too and is dropped, since the centre has delivered the
// post already; one of another user, or one that does not decode, is logged and dropped.
class BusNotificationTransport final : public DistributedNotificationCenter::Transport,
                                       public std::enable_shared_from_this<BusNotificationTransport> {
    struct Private { };

public:
    // Subscribes to the signals on `bus` for `center`.
    static Result<std::shared_ptr<BusNotificationTransport>> make(std::shared_ptr<SessionBus> bus, DistributedNotificationCenter& center);
    // Makes one for the default centre and installs it there; true when it did.
    static bool installOn(std::shared_ptr<SessionBus> const& bus);

    BusNotificationTransport(Private, std::shared_ptr<SessionBus> bus, DistributedNotificationCenter& center);

    // On the main thread; a post from elsewhere is sent when the main loop gets to it.
    void send(Notification const& notification) override;

private:
    static int onSignal(sd_bus_message* message, void* userData, sd_bus_error* error);
    void receive(sd_bus_message* message);
    void sendNow(Notification const& notification);

    std::shared_ptr<SessionBus> m_bus;
    DistributedNotificationCenter& m_center;
    BusSlot m_match;
};

}

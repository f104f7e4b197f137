#include "kit/desktop/bus/BusNotificationTransport.h"

#include <fmt/format.h>

#include "kit/desktop/bus/BusNotificationCodec.h"
#include "kit/foundation/Log.h"

namespace kit {

BusNotificationTransport::BusNotificationTransport(Private, std::shared_ptr<SessionBus> bus, DistributedNotificationCenter& center)
    : m_bus(std::move(bus))
    , m_center(center)
{
}

Result<std::shared_ptr<BusNotificationTransport>> BusNotificationTransport::make(std::shared_ptr<SessionBus> bus, DistributedNotificationCenter& center)
{
    auto transport = std::make_shared<BusNotificationTransport>(Private(), bus, center);
    auto rule = fmt::format("type='signal',path='{}',interface='{}',member='{}'", BusNotificationCodec::kPath,
        BusNotificationCodec::kInterface, BusNotificationCodec::kMember);
    sd_bus_slot* slot = nullptr;
    // The transport lives as long as its slot, which it owns, so the plain pointer is safe.
    int status = sd_bus_add_match(bus->bus(), &slot, rule.c_str(), &BusNotificationTransport::onSignal, transport.get());
    if (status < 0)
        return busError(status, nullptr, "the notification signals");
    transport->m_match.reset(slot);
    return transport;
}

bool BusNotificationTransport::installOn(std::shared_ptr<SessionBus> const& bus)
{
    auto& center = DistributedNotificationCenter::defaultCenter();
    auto made = make(bus, center);
    if (!made.ok()) {
        logWarning("Notifications stay inside this program: {}", made.error().message);
        return false;
    }
    center.setTransport(made.value());
    return true;
}

int BusNotificationTransport::onSignal(sd_bus_message* message, void* userData, sd_bus_error*)
{
    static_cast<BusNotificationTransport*>(userData)->receive(message);
    return 0;
}

void BusNotificationTransport::receive(sd_bus_message* message)
{
    char const* sender = sd_bus_message_get_sender(message);
    if (sender && m_bus->uniqueName() == sender)
        return;
    if (!m_bus->isFromThisUser(message, "a notification"))
        return;
    auto decoded = BusNotificationCodec::decode(message);
    if (!decoded.ok()) {
        m_bus->logRejected(message, "a notification", decoded.error().message);
        return;
    }
    m_center.receiveFromOtherProcess(decoded.value());
}

void BusNotificationTransport::send(Notification const& notification)
{
    if (isMainThread()) {
        sendNow(notification);
        return;
    }
    RunLoop::main().async([weak = weak_from_this(), notification] {
        if (auto self = weak.lock())
            self->sendNow(notification);
    });
}

void BusNotificationTransport::sendNow(Notification const& notification)
{
    auto fields = BusNotificationCodec::encode(notification);
    if (!fields.ok()) {
        logWarning("A notification was not sent to the other programs: {}", fields.error().message);
        return;
    }
    auto const& encoded = fields.value();
    int status = sd_bus_emit_signal(m_bus->bus(), BusNotificationCodec::kPath, BusNotificationCodec::kInterface, BusNotificationCodec::kMember,
        BusNotificationCodec::kSignature, encoded.name.c_str(), encoded.object.c_str(), encoded.userInfo.c_str());
    if (status < 0)
        logWarning("A notification was not sent to the other programs: {}", busError(status, nullptr, encoded.name).message);
}

}

#include "kit/desktop/bus/SessionBus.h"

#include <poll.h>
#include <unistd.h>

#include <cstring>
#include <ctime>

#include "kit/foundation/Clock.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

namespace kit {

Error busError(int status, sd_bus_error const* error, std::string const& what)
{
    if (error && sd_bus_error_is_set(error))
        return Error(what + ": " + error->name + (error->message ? std::string(": ") + error->message : ""), -status);
    return Error(what + ": " + std::strerror(-status), -status);
}

Result<std::shared_ptr<SessionBus>> SessionBus::open()
{
    sd_bus* bus = nullptr;
    int status = sd_bus_open_user(&bus);
    if (status < 0)
        return busError(status, nullptr, "the session bus");
    sd_bus_set_method_call_timeout(bus, static_cast<std::uint64_t>(kMethodCallTimeout * 1e6));
    // Opening returns before the bus has answered; asking for the connection's name waits for it.
    char const* unique = nullptr;
    status = sd_bus_get_unique_name(bus, &unique);
    if (status < 0) {
        sd_bus_flush_close_unref(bus);
        return busError(status, nullptr, "the session bus");
    }
    return std::make_shared<SessionBus>(Private(), bus);
}

SessionBus::SessionBus(Private, sd_bus* bus) : m_bus(bus)
{
    m_source = RunLoop::main().addDescriptorSource([this] { return watch(); }, [this](DescriptorReadiness) { serve(); });
}

SessionBus::~SessionBus()
{
    m_source.cancel();
    sd_bus_flush_close_unref(m_bus);
}

std::string SessionBus::uniqueName() const
{
    char const* unique = nullptr;
    return sd_bus_get_unique_name(m_bus, &unique) >= 0 && unique ? unique : "";
}

DescriptorWatch SessionBus::watch() const
{
    DescriptorWatch watch;
    watch.descriptor = sd_bus_get_fd(m_bus);
    int events = sd_bus_get_events(m_bus);
    if (events < 0)
        return DescriptorWatch {};
    watch.read = (events & POLLIN) != 0;
    watch.write = (events & POLLOUT) != 0;
    std::uint64_t until = 0;
    if (sd_bus_get_timeout(m_bus, &until) > 0 && until != UINT64_MAX) {
        // sd-bus gives its deadline on the monotonic clock; the loop counts on its own uptime.
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        double monotonic = static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
        double remaining = static_cast<double>(until) / 1e6 - monotonic;
        watch.deadline = Clock::current().uptime() + std::max(0.0, remaining);
    }
    return watch;
}

void SessionBus::serve()
{
    // Each call handles at most one message; a positive answer means there may be more, and
    // the watch's deadline of now brings the loop back for the rest.
    for (int i = 0; i < kMessagesPerRound; ++i) {
        int status = sd_bus_process(m_bus, nullptr);
        if (status <= 0) {
            if (status < 0 && status != -ECONNRESET)
                logOnce("SessionBus.process", LogLevel::Warning, std::string("The session bus failed: ") + std::strerror(-status));
            return;
        }
    }
}

Result<SessionBus::NameRequest> SessionBus::requestName(std::string const& name)
{
    int status = sd_bus_request_name(m_bus, name.c_str(), 0);
    if (status == -EEXIST || status == -EALREADY)
        return status == -EALREADY ? NameRequest::Owned : NameRequest::TakenByAnother;
    if (status < 0)
        return busError(status, nullptr, "the name " + name);
    return NameRequest::Owned;
}

std::optional<uid_t> SessionBus::senderUserID(sd_bus_message* message)
{
    char const* sender = sd_bus_message_get_sender(message);
    if (!sender)
        return std::nullopt;
    auto known = m_senderUsers.find(sender);
    if (known != m_senderUsers.end())
        return known->second;
    std::optional<uid_t> user;
    sd_bus_creds* credentials = nullptr;
    if (sd_bus_get_name_creds(m_bus, sender, SD_BUS_CREDS_EUID | SD_BUS_CREDS_UID, &credentials) >= 0) {
        uid_t value = 0;
        if (sd_bus_creds_get_euid(credentials, &value) >= 0 || sd_bus_creds_get_uid(credentials, &value) >= 0)
            user = value;
    }
    sd_bus_creds_unref(credentials);
    // Unique names are never given twice on a bus, so what it said of one stays true.
    m_senderUsers.emplace(sender, user);
    return user;
}

void SessionBus::logRejected(sd_bus_message* message, std::string_view what, std::string_view reason)
{
    char const* sender = sd_bus_message_get_sender(message);
    auto user = senderUserID(message);
    logWarning("Refused {} from {} (user {}): {}", what, escapedForMessage(sender ? sender : "an unknown sender"),
        user ? std::to_string(*user) : std::string("unknown"), reason);
}

bool SessionBus::isFromThisUser(sd_bus_message* message, std::string_view what)
{
    auto user = senderUserID(message);
    if (user && *user == geteuid())
        return true;
    logRejected(message, what, user ? "it comes from another user" : "its sender's user is not known");
    return false;
}

void SessionBus::flush()
{
    sd_bus_flush(m_bus);
}

}

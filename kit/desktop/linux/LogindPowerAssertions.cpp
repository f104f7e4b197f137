#include "kit/desktop/linux/LogindPowerAssertions.h"

#include <set>
#include <vector>

namespace kit {

namespace {

struct Inhibitor {
    std::string what;
    std::string who;
    std::string why;
    std::string mode;
    std::uint32_t uid = 0;
    std::uint32_t pid = 0;
};

// The assertion types of an inhibitor's colon-separated "what"; the kinds that stand for no
// assertion (shutdown, the power and lid keys) give none.
std::vector<char const*> assertionTypes(std::string const& what)
{
    std::vector<char const*> types;
    std::size_t start = 0;
    while (start <= what.size()) {
        auto end = what.find(':', start);
        if (end == std::string::npos)
            end = what.size();
        auto kind = what.substr(start, end - start);
        if (kind == "idle")
            types.push_back(kAssertionTypePreventUserIdleSystemSleep);
        else if (kind == "sleep")
            types.push_back(kAssertionTypePreventSystemSleep);
        start = end + 1;
    }
    return types;
}

Result<std::vector<Inhibitor>> readInhibitors(sd_bus_message* reply)
{
    std::vector<Inhibitor> inhibitors;
    int status = sd_bus_message_enter_container(reply, SD_BUS_TYPE_ARRAY, "(ssssuu)");
    if (status < 0)
        return Error("logind answered the inhibitor list with unexpected types", kPowerAssertionsErrorStatus);
    for (;;) {
        char const* what = nullptr;
        char const* who = nullptr;
        char const* why = nullptr;
        char const* mode = nullptr;
        Inhibitor inhibitor;
        status = sd_bus_message_read(reply, "(ssssuu)", &what, &who, &why, &mode, &inhibitor.uid, &inhibitor.pid);
        if (status < 0)
            return Error("logind answered the inhibitor list with unexpected types", kPowerAssertionsErrorStatus);
        if (status == 0)
            break;
        inhibitor.what = what ? what : "";
        inhibitor.who = who ? who : "";
        inhibitor.why = why ? why : "";
        inhibitor.mode = mode ? mode : "";
        inhibitors.push_back(std::move(inhibitor));
    }
    sd_bus_message_exit_container(reply);
    return inhibitors;
}

}

Result<std::shared_ptr<LogindPowerAssertions>> LogindPowerAssertions::open()
{
    auto bus = DBusConnection::open(DBusConnection::Bus::System);
    if (!bus.ok())
        return bus.error();
    return std::make_shared<LogindPowerAssertions>(Private(), std::move(bus).value());
}

Result<AssertionsByProcess> LogindPowerAssertions::copyAssertionsByProcess()
{
    std::lock_guard lock(m_mutex);
    DBusConnection::ScopedError error;
    sd_bus_message* raw = nullptr;
    int status = sd_bus_call_method(m_bus->bus(), kService, kPath, kManagerInterface, "ListInhibitors",
        &error.value, &raw, "");
    DBusConnection::Message reply(raw);
    if (status < 0)
        return Error(DBusConnection::errorOf(status, &error.value, "logind's inhibitors").message, kPowerAssertionsErrorStatus);
    auto inhibitors = readInhibitors(reply.get());
    if (!inhibitors.ok())
        return inhibitors.error();

    auto now = Date::now();
    std::set<Key> seen;
    AssertionsByProcess assertions;
    for (auto const& inhibitor : inhibitors.value()) {
        auto types = assertionTypes(inhibitor.what);
        if (types.empty() || inhibitor.pid == 0 || inhibitor.pid > 0x7FFFFFFF)
            continue;
        Key key { inhibitor.what, inhibitor.who, inhibitor.why, inhibitor.pid };
        seen.insert(key);
        auto started = m_firstSeen.emplace(key, now).first->second;
        auto pid = static_cast<std::int32_t>(inhibitor.pid);
        for (auto const* type : types) {
            assertions[pid].push_back(Value::Dictionary {
                { kAssertionTypeKey, std::string(type) },
                { kAssertionNameKey, inhibitor.why },
                { kAssertionLevelKey, kAssertionLevelOn },
                { kAssertionPIDKey, pid },
                { kAssertionProcessNameKey, inhibitor.who },
                { kAssertionStartWhenKey, started },
            });
        }
    }
    std::erase_if(m_firstSeen, [&](auto const& entry) { return !seen.contains(entry.first); });
    return assertions;
}

}

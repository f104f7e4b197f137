#include "kit/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace kit {

struct NotificationCenter::Registry {
    struct Entry {
        std::uint64_t id;
        std::string name;
        void const* sender;
        void const* owner;
        std::shared_ptr<NotificationCenter::Callback> callback;
        std::shared_ptr<std::atomic<bool>> alive;
    };

    mutable std::mutex mutex;
    std::vector<Entry> entries;
    std::uint64_t nextId = 1;

    void remove(std::uint64_t id)
    {
        std::lock_guard lock(mutex);
        auto it = std::find_if(entries.begin(), entries.end(), [id](Entry const& e) { return e.id == id; });
        if (it == entries.end())
            return;
        *it->alive = false;
        entries.erase(it);
    }

    template<typename Predicate>
    void removeIf(Predicate predicate)
    {
        std::lock_guard lock(mutex);
        for (auto& e : entries) {
            if (predicate(e))
                *e.alive = false;
        }
        std::erase_if(entries, [](Entry const& e) { return !e.alive->load(); });
    }
};

NotificationCenter::NotificationCenter() : m_registry(std::make_shared<Registry>()) { }
NotificationCenter::~NotificationCenter() = default;

// The default centres are never destroyed: observers held by other process-wide objects (the
// application and its windows) leave them during exit, after function-local statics are gone.
NotificationCenter& NotificationCenter::defaultCenter()
{
    static auto* center = new NotificationCenter;
    return *center;
}

Disposable NotificationCenter::addObserver(std::string name, Callback callback, void const* sender, void const* owner)
{
    std::uint64_t id = 0;
    {
        std::lock_guard lock(m_registry->mutex);
        id = m_registry->nextId++;
        m_registry->entries.push_back({ id, std::move(name), sender, owner,
            std::make_shared<Callback>(std::move(callback)), std::make_shared<std::atomic<bool>>(true) });
    }
    return Disposable([registry = std::weak_ptr<Registry>(m_registry), id] {
        if (auto alive = registry.lock())
            alive->remove(id);
    });
}

void NotificationCenter::removeObserver(void const* owner)
{
    if (!owner)
        return;
    m_registry->removeIf([owner](auto const& e) { return e.owner == owner; });
}

void NotificationCenter::removeObserver(void const* owner, std::string const& name)
{
    if (!owner)
        return;
    m_registry->removeIf([owner, &name](auto const& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::post(Notification const& notification)
{
    deliverLocally(notification);
}

void NotificationCenter::post(std::string name, void const* sender, Value userInfo)
{
    post(Notification { .name = std::move(name), .sender = sender, .userInfo = std::move(userInfo), .object = {} });
}

void NotificationCenter::deliverLocally(Notification const& notification)
{
    struct Target {
        std::shared_ptr<Callback> callback;
        std::shared_ptr<std::atomic<bool>> alive;
    };
    std::vector<Target> targets;
    {
        std::lock_guard lock(m_registry->mutex);
        for (auto const& e : m_registry->entries) {
            if (!e.name.empty() && e.name != notification.name)
                continue;
            if (e.sender && e.sender != notification.sender)
                continue;
            targets.push_back({ e.callback, e.alive });
        }
    }
    for (auto const& target : targets) {
        if (target.alive->load())
            (*target.callback)(notification);
    }
}

std::size_t NotificationCenter::observerCountForTesting() const
{
    std::lock_guard lock(m_registry->mutex);
    return m_registry->entries.size();
}

DistributedNotificationCenter& DistributedNotificationCenter::defaultCenter()
{
    static auto* center = new DistributedNotificationCenter;
    return *center;
}

void DistributedNotificationCenter::post(Notification const& notification)
{
    deliverLocally(notification);
    std::shared_ptr<Transport> transport;
    {
        std::lock_guard lock(m_transportMutex);
        transport = m_transport;
    }
    if (transport)
        transport->send(notification);
}

void DistributedNotificationCenter::postDistributed(std::string name, std::string object, Value userInfo, bool)
{
    post(Notification { .name = std::move(name), .sender = nullptr, .userInfo = std::move(userInfo), .object = std::move(object) });
}

void DistributedNotificationCenter::setTransport(std::shared_ptr<Transport> transport)
{
    std::lock_guard lock(m_transportMutex);
    m_transport = std::move(transport);
}

void DistributedNotificationCenter::receiveFromOtherProcess(Notification const& notification)
{
    deliverLocally(notification);
}

}

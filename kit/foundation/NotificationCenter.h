#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kit/foundation/DisposeBag.h"
#include "kit/foundation/Value.h"

namespace kit {

struct Notification {
    std::string name;
    // The object that posted it, compared by identity only; observers can ask for one sender.
    void const* sender = nullptr;
    // A plist value (a dictionary, normally); the only payload that crosses processes.
    Value userInfo;
    // For distributed notifications: a text object, such as the posting program's identifier.
    std::string object;
};

// Delivers notifications synchronously on the posting thread, to observers in the order they
// were added. An empty name observes every notification. An observer added while a notification
// is being delivered first hears the next post; one removed meanwhile is not called any more.
class NotificationCenter {
public:
    using Callback = std::function<void(Notification const&)>;

    static NotificationCenter& defaultCenter();

    NotificationCenter();
    virtual ~NotificationCenter();

    // `owner` groups observations so that removeObserver(owner) ends them all at once;
    // `sender` non-null limits delivery to notifications from that object. The observation
    // lasts until the returned handle is disposed: put it in the observer's DisposeBag.
    [[nodiscard]] Disposable addObserver(std::string name, Callback callback, void const* sender = nullptr,
        void const* owner = nullptr);
    void removeObserver(void const* owner);
    void removeObserver(void const* owner, std::string const& name);

    virtual void post(Notification const& notification);
    void post(std::string name, void const* sender = nullptr, Value userInfo = {});

    std::size_t observerCountForTesting() const;

protected:
    void deliverLocally(Notification const& notification);

private:
    struct Registry;
    std::shared_ptr<Registry> m_registry;
};

// The same interface for notifications between the two programs. Delivery inside the process
// is like the local centre; a transport (set by the platform, none by default) also carries
// each post to the other processes of the user and feeds theirs back in here.
class DistributedNotificationCenter : public NotificationCenter {
public:
    class Transport {
    public:
        virtual ~Transport() = default;
        virtual void send(Notification const& notification) = 0;
    };

    static DistributedNotificationCenter& defaultCenter();

    // `deliverImmediately` is accepted for the platform's sake: delivery here is always immediate.
    void post(Notification const& notification) override;
    void postDistributed(std::string name, std::string object = {}, Value userInfo = {}, bool deliverImmediately = true);

    void setTransport(std::shared_ptr<Transport> transport);
    // Called by a transport for a notification that came from another process.
    void receiveFromOtherProcess(Notification const& notification);

private:
    std::mutex m_transportMutex;
    std::shared_ptr<Transport> m_transport;
};

}

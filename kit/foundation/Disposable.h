#pragma once

#include <functional>
#include <memory>

namespace kit {

class DisposeBag;

// Something that can be ended once: a subscription, scheduled work, a group of either.
class Cancelable {
public:
    virtual ~Cancelable() = default;
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;
};

// The one handle for everything that calls back until told to stop: a stream subscription,
// scheduled work, a notification observer, a listener of an ObserverList. Copies share the
// same resource; disposing any copy ends it, and disposing twice does nothing.
//
// Dropping the handle ends nothing, as in the common Rx libraries: a subscription often has to
// outlive the call that made it, and copies travel inside the streams' own closures. What ties
// a callback to its owner's life is the owner's DisposeBag, kept as its last data member, so
// every observation ends when the owner dies. Keep a copy of the handle as well only to end
// that one observation earlier (`dispose()`).
class [[nodiscard]] Disposable {
public:
    // A handle with nothing behind it.
    Disposable() = default;
    explicit Disposable(std::function<void()> onDispose);
    explicit Disposable(std::shared_ptr<Cancelable> cancelable) : m_cancelable(std::move(cancelable)) { }

    static Disposable empty() { return Disposable(); }

    void dispose() const;
    bool isDisposed() const;

    // Hands the subscription to `bag`, which ends it when the bag is destroyed.
    void disposedBy(DisposeBag& bag) const;

private:
    std::shared_ptr<Cancelable> m_cancelable;
};

}

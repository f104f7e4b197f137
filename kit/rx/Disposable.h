#pragma once

#include <functional>
#include <memory>

namespace kit::rx {

class DisposeBag;

// Something that can be ended once: a subscription, scheduled work, a group of either.
class Cancelable {
public:
    virtual ~Cancelable() = default;
    virtual void dispose() = 0;
    virtual bool isDisposed() const = 0;
};

// A handle that ends a subscription or scheduled work. Copies share the same underlying
// resource; disposing any copy ends it, and disposing twice does nothing. Dropping the handle
// does not end anything: put it in the owner's DisposeBag.
class Disposable {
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

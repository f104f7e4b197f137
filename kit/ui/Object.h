#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "kit/ui/Selector.h"

namespace kit {

// Stops the program when user-interface code runs off the main thread.
void assertOnMainThread(char const* what);

// The root of the user-interface objects with identity: views, controllers, windows, menus,
// the application and the programs' delegates. An object answers the actions it registered;
// the responder chain and menu validation ask it by selector, as the runtime asks an object
// whether it responds to a method. Objects are created on the main thread and held by
// shared pointer (weak pointer where the system holds them weakly).
class Object : public std::enable_shared_from_this<Object> {
public:
    using ActionHandler = std::function<void(std::shared_ptr<Object> const& sender)>;

    Object();
    virtual ~Object();
    Object(Object const&) = delete;
    Object& operator=(Object const&) = delete;

    // Registers (or replaces) what the object does for `action`.
    void addAction(Selector action, ActionHandler handler);
    // The member function form; the handler lives in the object, so it never outlives it.
    template<typename T>
    void addAction(Selector action, void (T::*method)(std::shared_ptr<Object> const& sender))
    {
        addAction(action, [self = this, method](std::shared_ptr<Object> const& sender) { (static_cast<T*>(self)->*method)(sender); });
    }
    template<typename T>
    void addAction(Selector action, void (T::*method)())
    {
        addAction(action, [self = this, method](std::shared_ptr<Object> const&) { (static_cast<T*>(self)->*method)(); });
    }
    void removeAction(Selector action);

    bool respondsToAction(Selector action) const;
    // Runs the registered handler; false when the object does not answer `action`.
    bool performAction(Selector action, std::shared_ptr<Object> const& sender);

    // Sent once the objects of a nib or storyboard scene are built and connected.
    virtual void awakeFromNib() { }

    template<typename T>
    std::shared_ptr<T> sharedAs()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }
    template<typename T>
    std::shared_ptr<T const> sharedAs() const
    {
        return std::static_pointer_cast<T const>(shared_from_this());
    }
    template<typename T>
    std::weak_ptr<T> weakAs()
    {
        auto self = weak_from_this().lock();
        return self ? std::weak_ptr<T>(std::static_pointer_cast<T>(self)) : std::weak_ptr<T>();
    }

private:
    std::vector<std::pair<Selector, ActionHandler>> m_actions;
};

}

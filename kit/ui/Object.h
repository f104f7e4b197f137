#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "kit/rx/Disposable.h"
#include "kit/ui/Flags.h"
#include "kit/ui/Selector.h"

namespace kit {

// What an observation by key hears, with the platform's raw values.
enum class KeyValueObservingOptions : unsigned long { None = 0, New = 1, Old = 2, Initial = 4 };
template<>
struct IsFlagEnum<KeyValueObservingOptions> : std::true_type { };

// Whether an observation keeps the observed object alive.
enum class ObservationRetention { KeepsObject, Weak };

// One report of an observed key: the value now and the one before (empty for the initial report).
struct KeyValueChange {
    std::any newValue;
    std::any oldValue;
    bool isInitial = false;
};

class KeyValueRegistry;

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

    // Observation by key. A class offers its keys through valueForKey (and setValueForKey for
    // bindings), or registers keys of its own; after each change of one it calls
    // didChangeValueForKey, which tells the key's observers and those of the keys that depend
    // on it, synchronously, in the order they began observing.
    virtual std::any valueForKey(std::string const& key) const;
    // False when the key cannot be set.
    virtual bool setValueForKey(std::string const& key, std::any const& value);
    void registerKey(std::string key, std::function<std::any()> getter, std::function<void(std::any const&)> setter = {});
    // `key` changes whenever one of `sources` does.
    void registerDependentKey(std::string key, std::vector<std::string> sources);
    void didChangeValueForKey(std::string const& key);
    // Hears the key's changes until disposed; with Initial, its current value at once.
    [[nodiscard]] rx::Disposable observeValueForKey(std::string key, KeyValueObservingOptions options,
        std::function<void(KeyValueChange const&)> onChange, ObservationRetention retention = ObservationRetention::Weak);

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
    KeyValueRegistry& keyValueRegistry();

    std::vector<std::pair<Selector, ActionHandler>> m_actions;
    std::shared_ptr<KeyValueRegistry> m_keyValueRegistry;
};

}

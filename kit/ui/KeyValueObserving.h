#pragma once

#include <any>
#include <memory>
#include <optional>
#include <string>

#include "kit/foundation/UserDefaults.h"
#include "kit/foundation/Value.h"
#include "kit/rx/Observable.h"
#include "kit/ui/Object.h"

namespace kit {

class Control;

// Streams over observation by key: each subscription observes the key anew, and disposing it
// ends the observation. Values of another type than T are skipped.
template<typename T>
rx::Observable<T> observeKey(std::shared_ptr<Object> const& object, std::string key,
    KeyValueObservingOptions options = KeyValueObservingOptions::Initial | KeyValueObservingOptions::New,
    ObservationRetention retention = ObservationRetention::Weak)
{
    std::weak_ptr<Object> weak = object;
    std::shared_ptr<Object> kept = retention == ObservationRetention::KeepsObject ? object : nullptr;
    return rx::Observable<T>::create([weak, kept, key, options, retention](rx::Observer<T> const& observer) {
        auto target = weak.lock();
        if (!target)
            return rx::Disposable();
        return target->observeValueForKey(
            key, options,
            [observer](KeyValueChange const& change) {
                if (auto const* value = std::any_cast<T>(&change.newValue))
                    observer.onNext(*value);
            },
            retention);
    });
}

// The new and the old value of each change (the old one empty for the initial report).
template<typename T>
struct KeyValueUpdate {
    std::optional<T> newValue;
    std::optional<T> oldValue;
};

template<typename T>
rx::Observable<KeyValueUpdate<T>> observeKeyChanges(std::shared_ptr<Object> const& object, std::string key,
    KeyValueObservingOptions options = KeyValueObservingOptions::New | KeyValueObservingOptions::Old,
    ObservationRetention retention = ObservationRetention::Weak)
{
    std::weak_ptr<Object> weak = object;
    std::shared_ptr<Object> kept = retention == ObservationRetention::KeepsObject ? object : nullptr;
    return rx::Observable<KeyValueUpdate<T>>::create([weak, kept, key, options, retention](rx::Observer<KeyValueUpdate<T>> const& observer) {
        auto target = weak.lock();
        if (!target)
            return rx::Disposable();
        return target->observeValueForKey(
            key, options,
            [observer](KeyValueChange const& change) {
                KeyValueUpdate<T> update;
                if (auto const* value = std::any_cast<T>(&change.newValue))
                    update.newValue = *value;
                if (auto const* value = std::any_cast<T>(&change.oldValue))
                    update.oldValue = *value;
                observer.onNext(update);
            },
            retention);
    });
}

// A defaults key: with `initial`, its current value at once (none when missing), then each change.
rx::Observable<Value> observeDefaultsKey(std::shared_ptr<UserDefaults> const& defaults, std::string key, bool initial = true);

// What of a control a binding drives.
enum class BindingName { Value, Enabled, Hidden };

// Keeps a control's value, enabled or hidden state equal to an object's key: the key's value
// now and after each change goes to the control; for Value, each change the user makes in
// the control goes back to the key. A text value binds a control's text, a Bool a button's
// state, a number its text. Ends with the returned handle.
[[nodiscard]] rx::Disposable bind(std::shared_ptr<Control> const& control, BindingName binding, std::shared_ptr<Object> const& object,
    std::string key);

}

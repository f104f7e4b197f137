#pragma once

#include <cstdint>
#include <memory>

#include "kit/rx/Disposable.h"

namespace kit::rx {

// A group of disposables ended together. Once the group is disposed, anything added to it is
// disposed at once. Copies share the same group; it converts to a Disposable for the whole.
class CompositeDisposable {
public:
    using Key = std::uint64_t;

    CompositeDisposable();

    // Adds `disposable` and returns the key to remove it by; when the group is already
    // disposed, disposes it at once and returns 0.
    Key add(Disposable disposable) const;
    // Disposes the member added under `key` and drops it from the group.
    void remove(Key key) const;
    void dispose() const;
    bool isDisposed() const;
    std::size_t count() const;

    Disposable asDisposable() const;
    operator Disposable() const { return asDisposable(); }

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}

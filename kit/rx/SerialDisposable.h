#pragma once

#include <memory>

#include "kit/rx/Disposable.h"

namespace kit::rx {

// Holds one disposable at a time: setting a new one disposes the one before. Once the serial
// disposable itself is disposed, whatever is set later is disposed at once. Copies share it.
class SerialDisposable {
public:
    SerialDisposable();

    void setDisposable(Disposable disposable) const;
    void dispose() const;
    bool isDisposed() const;

    Disposable asDisposable() const;
    operator Disposable() const { return asDisposable(); }

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}

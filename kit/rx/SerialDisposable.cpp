#include "kit/rx/SerialDisposable.h"

#include <atomic>
#include <mutex>

namespace kit::rx {

struct SerialDisposable::State final : Cancelable {
    std::mutex mutex;
    Disposable current;
    std::atomic<bool> disposed { false };

    void dispose() override
    {
        Disposable ending;
        {
            std::lock_guard lock(mutex);
            if (disposed.exchange(true))
                return;
            ending = std::move(current);
            current = Disposable();
        }
        ending.dispose();
    }

    bool isDisposed() const override { return disposed.load(); }
};

SerialDisposable::SerialDisposable() : m_state(std::make_shared<State>()) { }

void SerialDisposable::setDisposable(Disposable disposable) const
{
    Disposable previous;
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->disposed) {
            previous = std::move(m_state->current);
            m_state->current = std::move(disposable);
        } else {
            previous = std::move(disposable);
        }
    }
    previous.dispose();
}

void SerialDisposable::dispose() const
{
    m_state->dispose();
}

Disposable SerialDisposable::asDisposable() const
{
    return Disposable(std::static_pointer_cast<Cancelable>(m_state));
}

bool SerialDisposable::isDisposed() const
{
    return m_state->isDisposed();
}

}

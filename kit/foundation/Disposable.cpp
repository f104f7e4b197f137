#include "kit/foundation/Disposable.h"

#include <atomic>
#include <mutex>

#include "kit/foundation/DisposeBag.h"

namespace kit {

namespace {

// Runs its action on the first dispose() and then lets go of it, so whatever the action
// captured is released as soon as the subscription ends.
class ActionDisposable final : public Cancelable {
public:
    explicit ActionDisposable(std::function<void()> action) : m_action(std::move(action)) { }

    void dispose() override
    {
        if (m_disposed.exchange(true))
            return;
        std::function<void()> action;
        {
            std::lock_guard lock(m_mutex);
            action = std::move(m_action);
            m_action = nullptr;
        }
        if (action)
            action();
    }

    bool isDisposed() const override { return m_disposed.load(); }

private:
    std::atomic<bool> m_disposed { false };
    std::mutex m_mutex;
    std::function<void()> m_action;
};

}

Disposable::Disposable(std::function<void()> onDispose)
    : m_cancelable(std::make_shared<ActionDisposable>(std::move(onDispose)))
{
}

void Disposable::dispose() const
{
    if (m_cancelable)
        m_cancelable->dispose();
}

bool Disposable::isDisposed() const
{
    return !m_cancelable || m_cancelable->isDisposed();
}

void Disposable::disposedBy(DisposeBag& bag) const
{
    bag.insert(*this);
}

}

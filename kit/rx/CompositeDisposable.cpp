#include "kit/rx/CompositeDisposable.h"

#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace kit::rx {

struct CompositeDisposable::State final : Cancelable {
    mutable std::mutex mutex;
    std::vector<std::pair<Key, Disposable>> members;
    Key nextKey = 1;
    std::atomic<bool> disposed { false };

    void dispose() override
    {
        std::vector<std::pair<Key, Disposable>> ending;
        {
            std::lock_guard lock(mutex);
            if (disposed.exchange(true))
                return;
            ending.swap(members);
        }
        for (auto& member : ending)
            member.second.dispose();
    }

    bool isDisposed() const override { return disposed.load(); }
};

CompositeDisposable::CompositeDisposable() : m_state(std::make_shared<State>()) { }

CompositeDisposable::Key CompositeDisposable::add(Disposable disposable) const
{
    {
        std::lock_guard lock(m_state->mutex);
        if (!m_state->disposed) {
            Key key = m_state->nextKey++;
            m_state->members.emplace_back(key, std::move(disposable));
            return key;
        }
    }
    disposable.dispose();
    return 0;
}

void CompositeDisposable::remove(Key key) const
{
    Disposable removed;
    {
        std::lock_guard lock(m_state->mutex);
        auto& members = m_state->members;
        for (auto it = members.begin(); it != members.end(); ++it) {
            if (it->first == key) {
                removed = std::move(it->second);
                members.erase(it);
                break;
            }
        }
    }
    removed.dispose();
}

void CompositeDisposable::dispose() const
{
    m_state->dispose();
}

Disposable CompositeDisposable::asDisposable() const
{
    return Disposable(std::static_pointer_cast<Cancelable>(m_state));
}

bool CompositeDisposable::isDisposed() const
{
    return m_state->isDisposed();
}

std::size_t CompositeDisposable::count() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->members.size();
}

}

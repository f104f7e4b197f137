#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "kit/foundation/DisposeBag.h"

namespace kit {

// The listeners of one observable property (the effective appearance of a view, say), called
// synchronously in the order they were added. A listener removed during a call is not called
// afterwards; one added during a call first hears the next change. A listener stays until the
// handle that add() returns is disposed.
template<typename... Args>
class ObserverList {
public:
    using Callback = std::function<void(Args const&...)>;

    ObserverList() : m_state(std::make_shared<State>()) { }
    ObserverList(ObserverList const&) = delete;
    ObserverList& operator=(ObserverList const&) = delete;

    [[nodiscard]] Disposable add(Callback callback)
    {
        auto id = m_state->nextId++;
        m_state->entries.push_back({ id, std::make_shared<Callback>(std::move(callback)) });
        return Disposable([weak = std::weak_ptr<State>(m_state), id] {
            if (auto state = weak.lock())
                std::erase_if(state->entries, [id](Entry const& e) { return e.id == id; });
        });
    }

    void notify(Args const&... args) const
    {
        auto snapshot = m_state->entries;
        for (auto const& entry : snapshot) {
            if (isRegistered(entry.id))
                (*entry.callback)(args...);
        }
    }

    bool isEmpty() const { return m_state->entries.empty(); }

private:
    struct Entry {
        std::uint64_t id;
        std::shared_ptr<Callback> callback;
    };
    struct State {
        std::uint64_t nextId = 1;
        std::vector<Entry> entries;
    };

    bool isRegistered(std::uint64_t id) const
    {
        for (auto const& e : m_state->entries) {
            if (e.id == id)
                return true;
        }
        return false;
    }

    std::shared_ptr<State> m_state;
};

}

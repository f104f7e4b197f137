#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "kit/rx/Disposable.h"
#include "kit/rx/Observer.h"
#include "kit/rx/detail/Event.h"

namespace kit::rx::detail {

// The hub behind subjects, relays and shared streams: a list of observers served in the order
// they subscribed, and up to `replayLimit` latest elements handed to each new observer.
//
// Delivery is synchronous, but an event sent while an earlier one is still being delivered
// (an observer that accepts into the relay it observes, or another thread sending meanwhile)
// is queued and delivered by the loop already running, once the earlier event has reached
// every observer. Every observer thus sees the events in the order they were sent, and none
// is left with a stale value. An observer receives only events sent after it subscribed;
// one that is disposed mid-delivery receives nothing more.
template<typename T>
class SubjectCore : public std::enable_shared_from_this<SubjectCore<T>> {
public:
    explicit SubjectCore(std::size_t replayLimit) : m_replayLimit(replayLimit) { }
    SubjectCore(std::size_t replayLimit, T initial) : m_replayLimit(replayLimit)
    {
        m_replay.push_back(std::move(initial));
    }

    // A replay subject hands late subscribers its buffer before the end; the others only the end.
    void setReplaysAfterTermination(bool replays) { m_replaysAfterTermination = replays; }

    Disposable subscribe(Observer<T> const& observer)
    {
        auto entry = std::make_shared<Entry>(observer);
        std::vector<T> replay;
        std::optional<Event<T>> terminal;
        {
            std::lock_guard lock(m_mutex);
            entry->since = m_sequence;
            terminal = m_terminal;
            if (!terminal || m_replaysAfterTermination)
                replay.assign(m_replay.begin(), m_replay.end());
            if (!terminal)
                m_entries.push_back(entry);
        }
        if (terminal) {
            for (auto const& value : replay)
                observer.onNext(value);
            deliver(observer, *terminal);
            return Disposable();
        }
        for (auto const& value : replay) {
            if (!entry->active)
                break;
            observer.onNext(value);
        }
        // Both held weakly: the entry holds the observer, which may hold this very handle.
        return Disposable([weakSelf = this->weak_from_this(), weakEntry = std::weak_ptr<Entry>(entry)] {
            auto entry = weakEntry.lock();
            if (!entry)
                return;
            entry->active = false;
            if (auto self = weakSelf.lock())
                self->remove(entry.get());
        });
    }

    void on(Event<T> event)
    {
        {
            std::lock_guard lock(m_mutex);
            if (m_terminal)
                return;
            std::uint64_t sequence = ++m_sequence;
            if (isTerminal(event)) {
                m_terminal = event;
            } else if (m_replayLimit > 0) {
                m_replay.push_back(std::get<0>(event));
                if (m_replay.size() > m_replayLimit)
                    m_replay.pop_front();
            }
            m_pending.emplace_back(sequence, std::move(event));
            if (m_delivering)
                return;
            m_delivering = true;
        }
        drain();
    }

    void onNext(T const& value) { on(Event<T>(std::in_place_index<0>, value)); }
    void onError(Error const& error) { on(Event<T>(std::in_place_index<1>, error)); }
    void onCompleted() { on(Event<T>(std::in_place_index<2>)); }

    // The latest element kept for replay (the current value of a behaviour subject).
    std::optional<T> latest() const
    {
        std::lock_guard lock(m_mutex);
        if (m_replay.empty())
            return std::nullopt;
        return m_replay.back();
    }

    bool hasObservers() const
    {
        std::lock_guard lock(m_mutex);
        return std::any_of(m_entries.begin(), m_entries.end(), [](auto const& e) { return e->active.load(); });
    }

    bool isStopped() const
    {
        std::lock_guard lock(m_mutex);
        return m_terminal.has_value();
    }

private:
    struct Entry {
        explicit Entry(Observer<T> o) : observer(std::move(o)) { }
        Observer<T> observer;
        std::uint64_t since = 0;
        std::atomic<bool> active { true };
    };

    void remove(Entry const* entry)
    {
        std::lock_guard lock(m_mutex);
        std::erase_if(m_entries, [entry](auto const& e) { return e.get() == entry; });
    }

    void drain()
    {
        for (;;) {
            std::optional<std::pair<std::uint64_t, Event<T>>> item;
            std::vector<std::shared_ptr<Entry>> observers;
            {
                std::lock_guard lock(m_mutex);
                if (m_pending.empty()) {
                    m_delivering = false;
                    return;
                }
                item.emplace(std::move(m_pending.front()));
                m_pending.pop_front();
                observers = m_entries;
                if (isTerminal(item->second))
                    m_entries.clear();
            }
            for (auto const& entry : observers) {
                if (entry->active && entry->since < item->first)
                    deliver(entry->observer, item->second);
            }
        }
    }

    mutable std::mutex m_mutex;
    std::size_t m_replayLimit;
    std::deque<T> m_replay;
    std::vector<std::shared_ptr<Entry>> m_entries;
    std::deque<std::pair<std::uint64_t, Event<T>>> m_pending;
    std::optional<Event<T>> m_terminal;
    std::uint64_t m_sequence = 0;
    bool m_delivering = false;
    bool m_replaysAfterTermination = false;
};

}

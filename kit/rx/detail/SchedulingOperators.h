#pragma once

// observeOn and subscribeOn: included by Observable.h, not on their own.

#include <deque>
#include <memory>
#include <mutex>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/Event.h"

namespace kit::rx {

namespace detail {

// The queue of one observeOn subscription. Events are delivered in the order they arrived:
// at once when the scheduler runs work inline now and nothing is waiting, otherwise by one
// drain handed to the scheduler, which delivers whatever has queued up by the time it runs.
template<typename T>
class ObserveOnQueue : public std::enable_shared_from_this<ObserveOnQueue<T>> {
public:
    ObserveOnQueue(SchedulerPtr scheduler, Observer<T> observer)
        : m_scheduler(std::move(scheduler))
        , m_observer(std::move(observer))
    {
    }

    void push(Event<T> event)
    {
        bool drainNow = false;
        {
            std::lock_guard lock(m_mutex);
            if (m_disposed)
                return;
            m_queue.push_back(std::move(event));
            if (m_draining || m_drainScheduled)
                return;
            if (m_scheduler->runsInlineNow()) {
                m_draining = true;
                drainNow = true;
            } else {
                m_drainScheduled = true;
            }
        }
        if (drainNow) {
            drain();
            return;
        }
        // A drain once scheduled runs to its end; nothing needs to cancel it.
        (void)m_scheduler->schedule([self = this->shared_from_this()] {
            {
                std::lock_guard lock(self->m_mutex);
                self->m_drainScheduled = false;
                if (self->m_draining)
                    return;
                self->m_draining = true;
            }
            self->drain();
        });
    }

    void dispose()
    {
        std::lock_guard lock(m_mutex);
        m_disposed = true;
        m_queue.clear();
    }

private:
    void drain()
    {
        for (;;) {
            std::optional<Event<T>> event;
            {
                std::lock_guard lock(m_mutex);
                if (m_disposed || m_queue.empty()) {
                    m_draining = false;
                    return;
                }
                event.emplace(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            deliver(m_observer, *event);
        }
    }

    SchedulerPtr m_scheduler;
    Observer<T> m_observer;
    std::mutex m_mutex;
    std::deque<Event<T>> m_queue;
    bool m_draining = false;
    bool m_drainScheduled = false;
    bool m_disposed = false;
};

}

template<typename T>
Observable<T> Observable<T>::observeOn(SchedulerPtr scheduler) const
{
    return create([source = *this, scheduler = std::move(scheduler)](Observer<T> const& observer) {
        auto queue = std::make_shared<detail::ObserveOnQueue<T>>(scheduler, observer);
        CompositeDisposable group;
        // Weakly: the queue holds the observer, which holds this subscription.
        group.add(Disposable([weak = std::weak_ptr<detail::ObserveOnQueue<T>>(queue)] {
            if (auto queue = weak.lock())
                queue->dispose();
        }));
        group.add(source.subscribe(Observer<T>(
            [queue](T const& value) { queue->push(detail::Event<T>(std::in_place_index<0>, value)); },
            [queue](Error const& error) { queue->push(detail::Event<T>(std::in_place_index<1>, error)); },
            [queue] { queue->push(detail::Event<T>(std::in_place_index<2>)); })));
        return group.asDisposable();
    });
}

template<typename T>
Observable<T> Observable<T>::subscribeOn(SchedulerPtr scheduler) const
{
    return create([source = *this, scheduler = std::move(scheduler)](Observer<T> const& observer) {
        CompositeDisposable group;
        group.add(scheduler->schedule([source, observer, group] { group.add(source.subscribe(observer)); }));
        return group.asDisposable();
    });
}

}

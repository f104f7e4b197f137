#pragma once

// share and shareReplay: included by Observable.h, not on their own.

#include <cstdint>
#include <memory>
#include <mutex>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"

namespace kit::rx {

namespace detail {

// The connection of a shared stream: one subscription to the source, made for the first
// subscriber, with a hub that serves every subscriber. Each connection has a generation, so
// that a subscriber of an earlier connection that goes late does not end the current one.
//
// Subscribers hold this state, and the source holds the subscribers, so the state holds
// neither the source nor the hub (that only weakly, the source's observer holds it): a
// subscription that is never disposed then goes with its source instead of keeping it alive.
template<typename T>
struct ShareState {
    explicit ShareState(std::size_t r) : replay(r) { }

    std::size_t const replay;

    std::mutex mutex;
    std::weak_ptr<SubjectCore<T>> hub;
    SerialDisposable connection;
    std::size_t refCount = 0;
    std::uint64_t generation = 0;

    // The source ended: the next subscriber connects anew.
    void endConnection(std::uint64_t ended)
    {
        std::lock_guard lock(mutex);
        if (generation != ended)
            return;
        hub.reset();
        refCount = 0;
    }

    void release(std::uint64_t subscribed)
    {
        SerialDisposable ending;
        {
            std::lock_guard lock(mutex);
            if (generation != subscribed || refCount == 0)
                return;
            if (--refCount > 0)
                return;
            hub.reset();
            ending = connection;
        }
        ending.dispose();
    }
};

}

template<typename T>
Observable<T> Observable<T>::shareReplay(std::size_t count) const
{
    auto state = std::make_shared<detail::ShareState<T>>(count);
    return create([source = *this, state](Observer<T> const& observer) {
        std::shared_ptr<detail::SubjectCore<T>> hub;
        SerialDisposable connection;
        std::uint64_t generation;
        bool connect = false;
        {
            std::lock_guard lock(state->mutex);
            hub = state->hub.lock();
            if (!hub) {
                hub = std::make_shared<detail::SubjectCore<T>>(state->replay);
                state->hub = hub;
                state->connection = SerialDisposable();
                state->refCount = 0;
                ++state->generation;
                connect = true;
            }
            connection = state->connection;
            generation = state->generation;
            ++state->refCount;
        }
        Disposable subscription = hub->subscribe(observer);
        if (connect) {
            std::weak_ptr<detail::ShareState<T>> weak = state;
            auto ended = [weak, generation] {
                if (auto strong = weak.lock())
                    strong->endConnection(generation);
            };
            // Should every subscriber have gone meanwhile, setDisposable ends it at once.
            connection.setDisposable(source.subscribe(Observer<T>(
                [hub](T const& value) { hub->onNext(value); },
                [hub, ended](Error const& error) {
                    ended();
                    hub->onError(error);
                },
                [hub, ended] {
                    ended();
                    hub->onCompleted();
                })));
        }
        return Disposable([state, generation, subscription] {
            subscription.dispose();
            state->release(generation);
        });
    });
}

}

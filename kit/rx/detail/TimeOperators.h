#pragma once

// delay, debounce and throttle: included by Observable.h, not on their own. They read time
// from the scheduler and schedule on it; with the main scheduler that is the installed
// kit::Clock and the main run loop, which a manual clock drives in tests.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "kit/rx/Observable.h"

namespace kit::rx {

template<typename T>
Observable<T> Observable<T>::delay(double seconds, SchedulerPtr scheduler) const
{
    return create([source = *this, seconds, scheduler = std::move(scheduler)](Observer<T> const& observer) {
        // The work scheduled and not yet run, so that disposing cancels it.
        CompositeDisposable pending;
        auto later = [pending, scheduler, seconds](std::function<void()> work) {
            SerialDisposable slot;
            auto key = pending.add(slot);
            if (key == 0)
                return;
            slot.setDisposable(scheduler->scheduleAfter(seconds, [pending, key, work = std::move(work)] {
                pending.remove(key);
                work();
            }));
        };
        CompositeDisposable group;
        group.add(pending);
        group.add(source.subscribe(Observer<T>(
            [later, observer](T const& value) { later([observer, value] { observer.onNext(value); }); },
            [pending, observer](Error const& error) {
                pending.dispose();
                observer.onError(error);
            },
            [later, observer] { later([observer] { observer.onCompleted(); }); })));
        return group.asDisposable();
    });
}

template<typename T>
Observable<T> Observable<T>::debounce(double seconds, SchedulerPtr scheduler) const
{
    return create([source = *this, seconds, scheduler = std::move(scheduler)](Observer<T> const& observer) {
        struct State {
            std::recursive_mutex mutex;
            std::optional<T> pending;
            std::uint64_t latest = 0;
            SerialDisposable timer;
        };
        auto state = std::make_shared<State>();
        CompositeDisposable group;
        group.add(state->timer);
        group.add(source.subscribe(Observer<T>(
            [state, observer, seconds, scheduler](T const& value) {
                std::lock_guard lock(state->mutex);
                state->pending = value;
                std::uint64_t id = ++state->latest;
                state->timer.setDisposable(scheduler->scheduleAfter(seconds, [state, observer, id] {
                    std::lock_guard lock(state->mutex);
                    if (state->latest != id || !state->pending)
                        return;
                    T element = std::move(*state->pending);
                    state->pending.reset();
                    observer.onNext(element);
                }));
            },
            [state, observer](Error const& error) {
                std::lock_guard lock(state->mutex);
                state->pending.reset();
                state->timer.dispose();
                observer.onError(error);
            },
            [state, observer] {
                std::lock_guard lock(state->mutex);
                state->timer.dispose();
                if (state->pending) {
                    T element = std::move(*state->pending);
                    state->pending.reset();
                    observer.onNext(element);
                }
                observer.onCompleted();
            })));
        return group.asDisposable();
    });
}

template<typename T>
Observable<T> Observable<T>::throttle(double seconds, ThrottleMode mode, SchedulerPtr scheduler) const
{
    return create([source = *this, seconds, mode, scheduler = std::move(scheduler)](Observer<T> const& observer) {
        struct State {
            std::recursive_mutex mutex;
            std::optional<T> unsent;
            std::optional<double> lastSent;
            bool timerPending = false;
            bool completed = false;
            SerialDisposable timer;
        };
        auto state = std::make_shared<State>();
        // Called with the mutex held. The window opens before delivery, so an element sent
        // from inside the observer falls into it.
        auto sendNow = [state, observer, scheduler](T const& element) {
            state->unsent.reset();
            state->lastSent = scheduler->now();
            observer.onNext(element);
        };
        CompositeDisposable group;
        group.add(state->timer);
        group.add(source.subscribe(Observer<T>(
            [state, seconds, mode, scheduler, sendNow, observer](T const& value) {
                std::lock_guard lock(state->mutex);
                double remaining = 0;
                if (state->lastSent)
                    remaining = std::max(0.0, seconds - (scheduler->now() - *state->lastSent));
                if (remaining <= 0) {
                    sendNow(value);
                    return;
                }
                if (mode == ThrottleMode::LeadingOnly)
                    return;
                state->unsent = value;
                if (state->timerPending)
                    return;
                state->timerPending = true;
                state->timer.setDisposable(scheduler->scheduleAfter(remaining, [state, sendNow, observer] {
                    std::lock_guard lock(state->mutex);
                    state->timerPending = false;
                    if (state->unsent) {
                        T element = std::move(*state->unsent);
                        sendNow(element);
                    }
                    if (state->completed)
                        observer.onCompleted();
                }));
            },
            [state, observer](Error const& error) {
                std::lock_guard lock(state->mutex);
                state->unsent.reset();
                state->timer.dispose();
                observer.onError(error);
            },
            [state, observer] {
                std::lock_guard lock(state->mutex);
                // The last element of the window still goes out when the window ends.
                if (state->unsent && state->timerPending) {
                    state->completed = true;
                    return;
                }
                observer.onCompleted();
            })));
        return group.asDisposable();
    });
}

}

#pragma once

// Operators that join this stream with others: included by Observable.h, not on their own.
// Events from several sources are serialised by a recursive mutex, held while delivering, so
// an observer may send into one of the sources from inside its handler.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>

#include "kit/rx/Observable.h"

namespace kit::rx {

template<typename T>
template<typename U>
Observable<U> Observable<T>::withLatestFrom(Observable<U> other) const
{
    return withLatestFrom(std::move(other), [](T const&, U const& latest) { return latest; });
}

template<typename T>
template<typename U, typename F>
auto Observable<T>::withLatestFrom(Observable<U> other, F selector) const
{
    using R = std::decay_t<std::invoke_result_t<F&, T const&, U const&>>;
    return Observable<R>::create(
        [source = *this, other = std::move(other), selector = std::move(selector)](Observer<R> const& observer) {
            struct State {
                std::recursive_mutex mutex;
                std::optional<U> latest;
            };
            auto state = std::make_shared<State>();
            CompositeDisposable group;
            // The other stream first, so that a current value it replays is there for the
            // first element of this one.
            group.add(other.subscribe(Observer<U>(
                [state](U const& value) {
                    std::lock_guard lock(state->mutex);
                    state->latest = value;
                },
                [state, observer](Error const& error) {
                    std::lock_guard lock(state->mutex);
                    observer.onError(error);
                })));
            group.add(source.subscribe(Observer<T>(
                [state, observer, selector](T const& value) mutable {
                    std::lock_guard lock(state->mutex);
                    if (!state->latest)
                        return;
                    R result = std::invoke(selector, value, *state->latest);
                    observer.onNext(result);
                },
                [state, observer](Error const& error) {
                    std::lock_guard lock(state->mutex);
                    observer.onError(error);
                },
                [state, observer] {
                    std::lock_guard lock(state->mutex);
                    observer.onCompleted();
                })));
            return group.asDisposable();
        });
}

template<typename T>
template<typename F>
auto Observable<T>::flatMap(F transform) const
{
    using Inner = std::decay_t<std::invoke_result_t<F&, T const&>>;
    static_assert(isObservable<Inner>, "flatMap: the transform must return an Observable");
    using U = typename Inner::Element;
    return Observable<U>::create([source = *this, transform = std::move(transform)](Observer<U> const& observer) {
        struct State {
            std::recursive_mutex mutex;
            CompositeDisposable group;
            // The outer stream and every inner stream not yet completed.
            std::size_t active = 1;
        };
        auto state = std::make_shared<State>();
        auto finishOne = [state, observer] {
            std::lock_guard lock(state->mutex);
            if (--state->active == 0)
                observer.onCompleted();
        };
        auto fail = [state, observer](Error const& error) {
            std::lock_guard lock(state->mutex);
            observer.onError(error);
        };
        state->group.add(source.subscribe(Observer<T>(
            [state, observer, transform, finishOne, fail](T const& value) mutable {
                Inner inner = std::invoke(transform, value);
                {
                    std::lock_guard lock(state->mutex);
                    ++state->active;
                }
                SerialDisposable slot;
                auto key = state->group.add(slot);
                slot.setDisposable(inner.subscribe(Observer<U>(
                    [state, observer](U const& element) {
                        std::lock_guard lock(state->mutex);
                        observer.onNext(element);
                    },
                    fail,
                    [state, key, finishOne] {
                        state->group.remove(key);
                        finishOne();
                    })));
            },
            fail, finishOne)));
        return state->group.asDisposable();
    });
}

template<typename T>
template<typename F>
auto Observable<T>::flatMapLatest(F transform) const
{
    using Inner = std::decay_t<std::invoke_result_t<F&, T const&>>;
    static_assert(isObservable<Inner>, "flatMapLatest: the transform must return an Observable");
    using U = typename Inner::Element;
    return Observable<U>::create([source = *this, transform = std::move(transform)](Observer<U> const& observer) {
        struct State {
            std::recursive_mutex mutex;
            SerialDisposable inner;
            std::uint64_t latest = 0;
            bool innerActive = false;
            bool outerDone = false;
        };
        auto state = std::make_shared<State>();
        CompositeDisposable group;
        group.add(state->inner);
        group.add(source.subscribe(Observer<T>(
            [state, observer, transform](T const& value) mutable {
                Inner inner = std::invoke(transform, value);
                std::uint64_t id;
                {
                    std::lock_guard lock(state->mutex);
                    id = ++state->latest;
                    state->innerActive = true;
                }
                // The previous inner stream ends before the new one is subscribed.
                SerialDisposable slot;
                state->inner.setDisposable(slot);
                slot.setDisposable(inner.subscribe(Observer<U>(
                    [state, observer, id](U const& element) {
                        std::lock_guard lock(state->mutex);
                        if (state->latest == id)
                            observer.onNext(element);
                    },
                    [state, observer, id](Error const& error) {
                        std::lock_guard lock(state->mutex);
                        if (state->latest == id)
                            observer.onError(error);
                    },
                    [state, observer, id] {
                        std::lock_guard lock(state->mutex);
                        if (state->latest != id)
                            return;
                        state->innerActive = false;
                        if (state->outerDone)
                            observer.onCompleted();
                    })));
            },
            [state, observer](Error const& error) {
                std::lock_guard lock(state->mutex);
                observer.onError(error);
            },
            [state, observer] {
                std::lock_guard lock(state->mutex);
                state->outerDone = true;
                if (!state->innerActive)
                    observer.onCompleted();
            })));
        return group.asDisposable();
    });
}

}

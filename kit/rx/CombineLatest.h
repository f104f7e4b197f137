#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "kit/rx/Observable.h"

namespace kit::rx {

namespace detail {

// Keeps the latest element of each source; once every source has emitted, each new element
// of any of them emits selector(latest...). Completes when all sources have completed, or
// when one completes without ever emitting (nothing could be combined after that).
template<typename Selector, typename... Ts>
auto combineLatestWith(Selector selector, Observable<Ts>... sources)
{
    using R = std::decay_t<std::invoke_result_t<Selector&, Ts const&...>>;
    constexpr std::size_t count = sizeof...(Ts);
    return Observable<R>::create([selector = std::move(selector), sources = std::make_tuple(std::move(sources)...)](
                                     Observer<R> const& observer) {
        struct State {
            explicit State(Selector s) : selector(std::move(s)) { }
            std::recursive_mutex mutex;
            Selector selector;
            std::tuple<std::optional<Ts>...> latest;
            std::array<bool, count> done {};
            std::size_t doneCount = 0;
            bool stopped = false;

            bool hasAll() const
            {
                return std::apply([](auto const&... value) { return (value.has_value() && ...); }, latest);
            }
        };
        auto state = std::make_shared<State>(selector);
        CompositeDisposable group;
        auto subscribeOne = [&]<std::size_t I>(std::integral_constant<std::size_t, I>) {
            using U = std::tuple_element_t<I, std::tuple<Ts...>>;
            if (state->stopped)
                return;
            group.add(std::get<I>(sources).subscribe(Observer<U>(
                [state, observer](U const& value) {
                    std::lock_guard lock(state->mutex);
                    if (state->stopped)
                        return;
                    std::get<I>(state->latest) = value;
                    if (!state->hasAll())
                        return;
                    R result = std::apply(
                        [&](auto const&... latest) { return std::invoke(state->selector, *latest...); }, state->latest);
                    observer.onNext(result);
                },
                [state, observer](Error const& error) {
                    std::lock_guard lock(state->mutex);
                    if (state->stopped)
                        return;
                    state->stopped = true;
                    observer.onError(error);
                },
                [state, observer] {
                    std::lock_guard lock(state->mutex);
                    if (state->stopped || state->done[I])
                        return;
                    state->done[I] = true;
                    ++state->doneCount;
                    if (state->doneCount == count || !std::get<I>(state->latest)) {
                        state->stopped = true;
                        observer.onCompleted();
                    }
                })));
        };
        [&]<std::size_t... I>(std::index_sequence<I...>) {
            (subscribeOne(std::integral_constant<std::size_t, I> {}), ...);
        }(std::index_sequence_for<Ts...> {});
        return group.asDisposable();
    });
}

}

// The latest elements of every source as a tuple, each time any of them emits, once every
// source has emitted at least once.
template<typename... Ts>
    requires(sizeof...(Ts) >= 2 && sizeof...(Ts) <= 4)
Observable<std::tuple<Ts...>> combineLatest(Observable<Ts>... sources)
{
    return detail::combineLatestWith([](Ts const&... values) { return std::tuple<Ts...>(values...); }, std::move(sources)...);
}

// As above, with `selector` applied to the latest elements, in the order of the sources.
template<typename A, typename B, typename F>
    requires(!isObservable<F>)
auto combineLatest(Observable<A> a, Observable<B> b, F selector)
{
    return detail::combineLatestWith(std::move(selector), std::move(a), std::move(b));
}

template<typename A, typename B, typename C, typename F>
    requires(!isObservable<F>)
auto combineLatest(Observable<A> a, Observable<B> b, Observable<C> c, F selector)
{
    return detail::combineLatestWith(std::move(selector), std::move(a), std::move(b), std::move(c));
}

template<typename A, typename B, typename C, typename D, typename F>
    requires(!isObservable<F>)
auto combineLatest(Observable<A> a, Observable<B> b, Observable<C> c, Observable<D> d, F selector)
{
    return detail::combineLatestWith(std::move(selector), std::move(a), std::move(b), std::move(c), std::move(d));
}

}

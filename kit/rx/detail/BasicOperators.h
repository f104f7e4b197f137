#pragma once

// Operators on one stream that keep no state beyond the subscription: included by
// Observable.h, not on their own.

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

#include "kit/rx/Observable.h"

namespace kit::rx {

namespace detail {

template<typename T>
struct OptionalElement;
template<typename U>
struct OptionalElement<std::optional<U>> {
    using type = U;
};

}

template<typename T>
template<typename F>
auto Observable<T>::map(F transform) const
{
    using U = std::decay_t<std::invoke_result_t<F&, T const&>>;
    return Observable<U>::create([source = *this, transform = std::move(transform)](Observer<U> const& observer) {
        return source.subscribe(detail::forwarding<T>(observer, [observer, transform](T const& value) mutable {
            observer.onNext(std::invoke(transform, value));
        }));
    });
}

template<typename T>
template<typename F>
Observable<T> Observable<T>::filter(F predicate) const
{
    return create([source = *this, predicate = std::move(predicate)](Observer<T> const& observer) {
        return source.subscribe(detail::forwarding<T>(observer, [observer, predicate](T const& value) mutable {
            if (std::invoke(predicate, value))
                observer.onNext(value);
        }));
    });
}

template<typename T>
template<typename F>
auto Observable<T>::compactMap(F transform) const
{
    using Optional = std::decay_t<std::invoke_result_t<F&, T const&>>;
    using U = typename detail::OptionalElement<Optional>::type;
    return Observable<U>::create([source = *this, transform = std::move(transform)](Observer<U> const& observer) {
        return source.subscribe(detail::forwarding<T>(observer, [observer, transform](T const& value) mutable {
            if (auto result = std::invoke(transform, value))
                observer.onNext(*result);
        }));
    });
}

template<typename T>
Observable<T> Observable<T>::distinctUntilChanged() const
{
    return distinctUntilChanged([](T const& a, T const& b) { return a == b; });
}

template<typename T>
template<typename F>
Observable<T> Observable<T>::distinctUntilChanged(F comparerOrKey) const
{
    if constexpr (std::is_invocable_r_v<bool, F&, T const&, T const&>) {
        return create([source = *this, equal = std::move(comparerOrKey)](Observer<T> const& observer) {
            auto last = std::make_shared<std::optional<T>>();
            return source.subscribe(detail::forwarding<T>(observer, [observer, equal, last](T const& value) mutable {
                if (*last && std::invoke(equal, **last, value))
                    return;
                *last = value;
                observer.onNext(value);
            }));
        });
    } else {
        using Key = std::decay_t<std::invoke_result_t<F&, T const&>>;
        return create([source = *this, keyOf = std::move(comparerOrKey)](Observer<T> const& observer) {
            auto last = std::make_shared<std::optional<Key>>();
            return source.subscribe(detail::forwarding<T>(observer, [observer, keyOf, last](T const& value) mutable {
                Key key = std::invoke(keyOf, value);
                if (*last && **last == key)
                    return;
                *last = std::move(key);
                observer.onNext(value);
            }));
        });
    }
}

template<typename T>
template<typename... Us>
Observable<T> Observable<T>::startWith(Us&&... values) const
{
    std::vector<T> first { T(std::forward<Us>(values))... };
    return create([source = *this, first = std::move(first)](Observer<T> const& observer) {
        for (auto const& value : first)
            observer.onNext(value);
        return source.subscribe(observer);
    });
}

template<typename T>
Observable<T> Observable<T>::take(std::size_t count) const
{
    if (count == 0) {
        return create([](Observer<T> const& observer) {
            observer.onCompleted();
            return Disposable();
        });
    }
    return create([source = *this, count](Observer<T> const& observer) {
        auto remaining = std::make_shared<std::size_t>(count);
        return source.subscribe(detail::forwarding<T>(observer, [observer, remaining](T const& value) {
            if (*remaining == 0)
                return;
            // Counted before delivery, so an element sent from inside the observer is not
            // let through past the count.
            bool isLast = --*remaining == 0;
            observer.onNext(value);
            if (isLast)
                observer.onCompleted();
        }));
    });
}

template<typename T>
Observable<T> Observable<T>::skip(std::size_t count) const
{
    return create([source = *this, count](Observer<T> const& observer) {
        auto remaining = std::make_shared<std::size_t>(count);
        return source.subscribe(detail::forwarding<T>(observer, [observer, remaining](T const& value) {
            if (*remaining > 0) {
                --*remaining;
                return;
            }
            observer.onNext(value);
        }));
    });
}

template<typename T>
Observable<T> Observable<T>::catchAndReturn(T value) const
{
    return create([source = *this, value = std::move(value)](Observer<T> const& observer) {
        return source.subscribe(Observer<T>(
            [observer](T const& element) { observer.onNext(element); },
            [observer, value](Error const&) {
                observer.onNext(value);
                observer.onCompleted();
            },
            [observer] { observer.onCompleted(); }));
    });
}

}

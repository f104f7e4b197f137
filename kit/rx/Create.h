#pragma once

#include <initializer_list>
#include <type_traits>
#include <utility>
#include <vector>

#include "kit/rx/Observable.h"

namespace kit::rx {

// One element, then completion.
template<typename T>
Observable<std::decay_t<T>> just(T&& value)
{
    using U = std::decay_t<T>;
    return Observable<U>::create([value = U(std::forward<T>(value))](Observer<U> const& observer) {
        observer.onNext(value);
        observer.onCompleted();
        return Disposable();
    });
}

// The elements of `container`, in order, then completion.
template<typename Container>
auto from(Container container)
{
    using U = std::decay_t<typename Container::value_type>;
    return Observable<U>::create([container = std::move(container)](Observer<U> const& observer) {
        for (auto const& value : container)
            observer.onNext(value);
        observer.onCompleted();
        return Disposable();
    });
}

// The given elements, in order, then completion.
template<typename T, typename... Ts>
Observable<T> of(T first, Ts... rest)
{
    return from(std::vector<T> { std::move(first), T(std::move(rest))... });
}

// Completes at once.
template<typename T>
Observable<T> empty()
{
    return Observable<T>::create([](Observer<T> const& observer) {
        observer.onCompleted();
        return Disposable();
    });
}

// Never emits and never ends.
template<typename T>
Observable<T> never()
{
    return Observable<T>::create([](Observer<T> const&) { return Disposable(); });
}

// Fails at once with `error`.
template<typename T>
Observable<T> error(Error failure)
{
    return Observable<T>::create([failure = std::move(failure)](Observer<T> const& observer) {
        observer.onError(failure);
        return Disposable();
    });
}

}

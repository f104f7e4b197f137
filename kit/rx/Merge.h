#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "kit/rx/Observable.h"

namespace kit::rx {

// The elements of all `sources` as they come; completes when every source has completed,
// fails with the first failure.
template<typename T>
Observable<T> merge(std::vector<Observable<T>> sources)
{
    return Observable<T>::create([sources = std::move(sources)](Observer<T> const& observer) {
        if (sources.empty()) {
            observer.onCompleted();
            return Disposable();
        }
        struct State {
            std::recursive_mutex mutex;
            std::size_t remaining = 0;
        };
        auto state = std::make_shared<State>();
        state->remaining = sources.size();
        CompositeDisposable group;
        for (auto const& source : sources) {
            group.add(source.subscribe(Observer<T>(
                [state, observer](T const& value) {
                    std::lock_guard lock(state->mutex);
                    observer.onNext(value);
                },
                [state, observer](Error const& error) {
                    std::lock_guard lock(state->mutex);
                    observer.onError(error);
                },
                [state, observer] {
                    std::lock_guard lock(state->mutex);
                    if (--state->remaining == 0)
                        observer.onCompleted();
                })));
        }
        return group.asDisposable();
    });
}

template<typename T, typename... Rest>
Observable<T> merge(Observable<T> first, Observable<T> second, Rest... rest)
{
    return merge(std::vector<Observable<T>> { std::move(first), std::move(second), Observable<T>(std::move(rest))... });
}

}

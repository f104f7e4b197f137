#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/OperationQueue.h"
#include "kit/rx/Observable.h"

// Whether long work over many items should stop: it looks at the operation's flag every few
// thousand items, so that checking costs nothing next to the work. No operation never stops.
inline bool isCancelledAt(kit::Operation const* operation, std::size_t index)
{
    constexpr std::size_t kCancellationCheckInterval = 4096;
    return operation && index % kCancellationCheckInterval == 0 && operation->isCancelled();
}

// A stream that, for each subscriber, runs `work` as one operation on `queue` and delivers its
// result on the main thread, then completes. Disposing the subscription cancels the operation
// (work checks isCancelled() between batches and gives none to stop) and drops a result that is
// still on its way, so under flatMapLatest an old input's result never arrives after a new one's.
template<typename R>
kit::rx::Observable<R> computeOnQueue(std::shared_ptr<kit::OperationQueue> queue,
    std::function<std::optional<R>(kit::Operation const&)> work)
{
    return kit::rx::Observable<R>::create([queue = std::move(queue), work = std::move(work)](
                                              kit::rx::Observer<R> const& observer) {
        auto disposed = std::make_shared<std::atomic<bool>>(false);
        auto operation = queue->addOperation([work, observer, disposed](kit::Operation const& operation) {
            if (operation.isCancelled() || *disposed)
                return;
            auto result = work(operation);
            if (!result || operation.isCancelled())
                return;
            kit::MainQueue::async([observer, disposed, result = std::move(*result)] {
                if (*disposed)
                    return;
                observer.onNext(result);
                observer.onCompleted();
            });
        });
        return kit::Disposable([operation, disposed] {
            *disposed = true;
            operation->cancel();
        });
    });
}

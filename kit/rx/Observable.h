#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "kit/rx/CompositeDisposable.h"
#include "kit/rx/Disposable.h"
#include "kit/rx/DisposeBag.h"
#include "kit/rx/MainScheduler.h"
#include "kit/rx/Observer.h"
#include "kit/rx/SerialDisposable.h"
#include "kit/rx/Unit.h"
#include "kit/rx/detail/SubscriptionLink.h"

namespace kit::rx {

template<typename T>
class Observable;

template<typename T>
struct IsObservable : std::false_type { };
template<typename T>
struct IsObservable<Observable<T>> : std::true_type { };
template<typename T>
inline constexpr bool isObservable = IsObservable<std::remove_cvref_t<T>>::value;

// What throttle does with the elements that arrive inside a window.
enum class ThrottleMode {
    // The first element goes out at once; of the rest of the window, the last one goes out
    // when the window ends (and opens the next window).
    Latest,
    // Only the first element of each window goes out; the rest are dropped.
    LeadingOnly,
};

// A cold stream of T: each subscription runs the stream's subscribe handler anew, which
// produces elements for that subscriber until the stream ends or the subscription is
// disposed. Operators return new streams and leave this one as it is; copies are cheap and
// share the handler. A default-constructed stream never emits.
//
// Delivery is synchronous: an element reaches the observer inside the call that produced
// it, unless an operator (observeOn, delay, debounce, throttle) moves it to a scheduler.
template<typename T>
class Observable {
public:
    using Element = T;
    using SubscribeHandler = std::function<Disposable(Observer<T> const&)>;

    Observable() = default;

    // `subscribe` produces elements for one observer and returns what ends that production.
    static Observable create(SubscribeHandler subscribe)
    {
        return Observable(std::make_shared<SubscribeHandler const>(std::move(subscribe)));
    }

    [[nodiscard]] Disposable subscribe(Observer<T> observer) const;
    [[nodiscard]] Disposable subscribe(typename Observer<T>::NextHandler onNext,
        typename Observer<T>::ErrorHandler onError = {}, typename Observer<T>::CompletedHandler onCompleted = {}) const
    {
        return subscribe(Observer<T>(std::move(onNext), std::move(onError), std::move(onCompleted)));
    }
    // Subscribes without handlers, to keep a shared stream connected.
    [[nodiscard]] Disposable subscribe() const { return subscribe(Observer<T>()); }

    // Sends every element to `observer`, a view's binder or a subject's observer; read as
    // subscribe, named for wiring a stream into what it drives.
    [[nodiscard]] Disposable bind(Observer<T> observer) const { return subscribe(std::move(observer)); }

    Observable asObservable() const { return *this; }

    // Each element through `transform` (a function, lambda or member pointer).
    template<typename F>
    auto map(F transform) const;
    template<typename F>
    Observable filter(F predicate) const;
    // `transform` returns std::optional<U>; present values go on, empty ones are dropped.
    template<typename F>
    auto compactMap(F transform) const;
    // Drops an element equal (==) to the one let through before it.
    Observable distinctUntilChanged() const;
    // With a comparator (T, T) -> bool that says "equal", or a key selector T -> K whose
    // keys are compared with ==.
    template<typename F>
    Observable distinctUntilChanged(F comparerOrKey) const;
    // Emits `values`, in order, before the elements of this stream.
    template<typename... Us>
    Observable startWith(Us&&... values) const;
    // The first `count` elements, then completes.
    Observable take(std::size_t count) const;
    Observable skip(std::size_t count) const;
    // On failure, emits `value` and completes instead.
    Observable catchAndReturn(T value) const;

    // For each element, once `other` has emitted: the latest element of `other`, or
    // selector(element, latest of other).
    template<typename U>
    Observable<U> withLatestFrom(Observable<U> other) const;
    template<typename U, typename F>
    auto withLatestFrom(Observable<U> other, F selector) const;
    // `transform` maps each element to a stream; the elements of all those streams are merged.
    template<typename F>
    auto flatMap(F transform) const;
    // Like flatMap, but each new element ends the stream made for the one before, so only
    // the latest inner stream delivers.
    template<typename F>
    auto flatMapLatest(F transform) const;

    // Every element and the completion `seconds` later; a failure goes on at once.
    Observable delay(double seconds, SchedulerPtr scheduler = MainScheduler::instance()) const;
    // An element goes on once `seconds` pass without a newer one; the element pending when
    // the stream completes goes on at once.
    Observable debounce(double seconds, SchedulerPtr scheduler = MainScheduler::instance()) const;
    // At most one element per window of `seconds`, the window opening with each element let
    // through; see ThrottleMode for the others.
    Observable throttle(double seconds, ThrottleMode mode = ThrottleMode::Latest,
        SchedulerPtr scheduler = MainScheduler::instance()) const;

    // One subscription to this stream for all subscribers, made with the first and ended
    // when the last one goes; subscribers are served in the order they subscribed.
    Observable share() const { return shareReplay(0); }
    // As share(), and each new subscriber gets the latest `count` elements at once. The
    // replay lasts while connected: once the last subscriber goes (or the stream ends), the
    // next subscriber starts a fresh subscription with nothing to replay.
    Observable shareReplay(std::size_t count) const;

    // Delivers the events on `scheduler`, in order.
    Observable observeOn(SchedulerPtr scheduler) const;
    // Subscribes to this stream on `scheduler`.
    Observable subscribeOn(SchedulerPtr scheduler) const;

private:
    explicit Observable(std::shared_ptr<SubscribeHandler const> handler) : m_subscribe(std::move(handler)) { }

    std::shared_ptr<SubscribeHandler const> m_subscribe;
};

template<typename T>
Disposable Observable<T>::subscribe(Observer<T> observer) const
{
    if (!m_subscribe)
        return Disposable();
    auto link = std::make_shared<detail::SubscriptionLink>();
    Observer<T> guarded(
        [link, observer](T const& value) {
            if (link->isActive())
                observer.onNext(value);
        },
        [link, observer](Error const& error) {
            if (!link->stop())
                return;
            observer.onError(error);
            link->dispose();
        },
        [link, observer] {
            if (!link->stop())
                return;
            observer.onCompleted();
            link->dispose();
        });
    link->setUpstream((*m_subscribe)(guarded));
    return Disposable(link);
}

namespace detail {

// An observer of T that hands failures and completion straight on to `observer`.
template<typename T, typename U, typename OnNext>
Observer<T> forwarding(Observer<U> const& observer, OnNext onNext)
{
    return Observer<T>(
        std::move(onNext), [observer](Error const& error) { observer.onError(error); },
        [observer] { observer.onCompleted(); });
}

}

}

#include "kit/rx/detail/BasicOperators.h"
#include "kit/rx/detail/CombiningOperators.h"
#include "kit/rx/detail/SchedulingOperators.h"
#include "kit/rx/detail/ShareOperator.h"
#include "kit/rx/detail/TimeOperators.h"
#include "kit/rx/Create.h"
#include "kit/rx/CombineLatest.h"
#include "kit/rx/Merge.h"

#pragma once

#include <memory>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"

namespace kit::rx {

// A subject with a current value: a new subscriber gets the current value at once, then
// every later element. After onError or onCompleted a new subscriber gets only that end.
// Copies are handles to the same subject.
template<typename T>
class BehaviorSubject {
public:
    explicit BehaviorSubject(T initial) : m_core(std::make_shared<detail::SubjectCore<T>>(1, std::move(initial))) { }

    // The latest element sent (kept after the subject has ended).
    T value() const { return *m_core->latest(); }

    void onNext(T const& value) const { m_core->onNext(value); }
    void onError(Error const& error) const { m_core->onError(error); }
    void onCompleted() const { m_core->onCompleted(); }

    Observable<T> asObservable() const
    {
        return Observable<T>::create([core = m_core](Observer<T> const& observer) { return core->subscribe(observer); });
    }
    Observer<T> asObserver() const
    {
        return Observer<T>([core = m_core](T const& value) { core->onNext(value); },
            [core = m_core](Error const& error) { core->onError(error); }, [core = m_core] { core->onCompleted(); });
    }
    bool hasObservers() const { return m_core->hasObservers(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> m_core;
};

}

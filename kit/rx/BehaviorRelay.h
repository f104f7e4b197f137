#pragma once

#include <concepts>
#include <memory>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"

namespace kit::rx {

// A current value that can be observed: asObservable() emits the current value at
// subscription, then one element for every accept(), equal or not (drop repeats with an
// explicit distinctUntilChanged). It never fails and never ends. Copies are handles to the
// same relay.
template<typename T>
class BehaviorRelay {
public:
    BehaviorRelay()
        requires std::default_initializable<T>
        : BehaviorRelay(T {})
    {
    }
    explicit BehaviorRelay(T initial) : m_core(std::make_shared<detail::SubjectCore<T>>(1, std::move(initial))) { }

    T value() const { return *m_core->latest(); }
    void accept(T const& value) const { m_core->onNext(value); }

    Observable<T> asObservable() const
    {
        return Observable<T>::create([core = m_core](Observer<T> const& observer) { return core->subscribe(observer); });
    }
    bool hasObservers() const { return m_core->hasObservers(); }

private:
    std::shared_ptr<detail::SubjectCore<T>> m_core;
};

}

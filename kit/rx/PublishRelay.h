#pragma once

#include <memory>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"

namespace kit::rx {

// A publish subject that can neither fail nor end: accept() sends an element to the
// observers subscribed at that moment, in the order they subscribed. Copies are handles to
// the same relay.
template<typename T>
class PublishRelay {
public:
    PublishRelay() : m_core(std::make_shared<detail::SubjectCore<T>>(0)) { }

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

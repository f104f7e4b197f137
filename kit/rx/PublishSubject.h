#pragma once

#include <memory>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"

namespace kit::rx {

// A hot stream fed by hand: each element goes to the observers subscribed at that moment,
// in the order they subscribed. After onError or onCompleted it sends nothing more, and a
// new subscriber gets that end at once. Copies are handles to the same subject.
template<typename T>
class PublishSubject {
public:
    PublishSubject() : m_core(std::make_shared<detail::SubjectCore<T>>(0)) { }

    void onNext(T const& value) const { m_core->onNext(value); }
    void onError(Error const& error) const { m_core->onError(error); }
    void onCompleted() const { m_core->onCompleted(); }

    Observable<T> asObservable() const
    {
        return Observable<T>::create([core = m_core](Observer<T> const& observer) { return core->subscribe(observer); });
    }
    // An observer that feeds this subject, for subscribing it to another stream.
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

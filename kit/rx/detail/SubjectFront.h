#pragma once

#include <memory>
#include <utility>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"

namespace kit::rx::detail {

// What every subject offers over its shared core: feeding it by hand or as an observer, and
// subscribing to it. The subjects differ only in how their core replays to new subscribers.
template<typename T>
class SubjectFront {
public:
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

protected:
    explicit SubjectFront(std::shared_ptr<SubjectCore<T>> core) : m_core(std::move(core)) { }

    std::shared_ptr<SubjectCore<T>> m_core;
};

}

#pragma once

#include <cstddef>
#include <limits>
#include <memory>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"

namespace kit::rx {

// A subject that starts empty and hands each new subscriber the last `bufferSize` elements
// sent so far, then every later one; after onError or onCompleted a new subscriber still gets the
// buffer, then the end. Copies are handles to the same subject.
template<typename T>
class ReplaySubject {
public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    explicit ReplaySubject(std::size_t bufferSize = 1) : m_core(std::make_shared<detail::SubjectCore<T>>(bufferSize))
    {
        m_core->setReplaysAfterTermination(true);
    }
    static ReplaySubject create(std::size_t bufferSize) { return ReplaySubject(bufferSize); }
    static ReplaySubject createUnbounded() { return ReplaySubject(kUnbounded); }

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

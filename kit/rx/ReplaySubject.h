#pragma once

#include <cstddef>
#include <limits>
#include <memory>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"
#include "kit/rx/detail/SubjectFront.h"

namespace kit::rx {

// A subject that starts empty and hands each new subscriber the last `bufferSize` elements
// sent so far, then every later one; after onError or onCompleted a new subscriber still gets the
// buffer, then the end. Copies are handles to the same subject.
template<typename T>
class ReplaySubject : public detail::SubjectFront<T> {
public:
    static constexpr std::size_t kUnbounded = std::numeric_limits<std::size_t>::max();

    explicit ReplaySubject(std::size_t bufferSize = 1) : detail::SubjectFront<T>(std::make_shared<detail::SubjectCore<T>>(bufferSize))
    {
        this->m_core->setReplaysAfterTermination(true);
    }
    static ReplaySubject create(std::size_t bufferSize) { return ReplaySubject(bufferSize); }
    static ReplaySubject createUnbounded() { return ReplaySubject(kUnbounded); }
};

}

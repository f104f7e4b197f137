#pragma once

#include <memory>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"
#include "kit/rx/detail/SubjectFront.h"

namespace kit::rx {

// A subject with a current value: a new subscriber gets the current value at once, then
// every later element. After onError or onCompleted a new subscriber gets only that end.
// Copies are handles to the same subject.
template<typename T>
class BehaviorSubject : public detail::SubjectFront<T> {
public:
    explicit BehaviorSubject(T initial) : detail::SubjectFront<T>(std::make_shared<detail::SubjectCore<T>>(1, std::move(initial))) { }

    // The latest element sent (kept after the subject has ended).
    T value() const { return *this->m_core->latest(); }
};

}

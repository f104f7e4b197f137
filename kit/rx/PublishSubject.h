#pragma once

#include <memory>

#include "kit/rx/Observable.h"
#include "kit/rx/detail/SubjectCore.h"
#include "kit/rx/detail/SubjectFront.h"

namespace kit::rx {

// A hot stream fed by hand: each element goes to the observers subscribed at that moment,
// in the order they subscribed. After onError or onCompleted it sends nothing more, and a
// new subscriber gets that end at once. Copies are handles to the same subject.
template<typename T>
class PublishSubject : public detail::SubjectFront<T> {
public:
    PublishSubject() : detail::SubjectFront<T>(std::make_shared<detail::SubjectCore<T>>(0)) { }
};

}

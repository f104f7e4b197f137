#pragma once

#include <utility>

#include "kit/rx/Observable.h"

namespace kit::rx {

// The events of a view as a stream (a button's clicks, a field's Return): nothing at
// subscription, one element per event, on the main thread. It never fails, and it completes
// when the view goes.
template<typename T>
class ControlEvent : public Observable<T> {
public:
    explicit ControlEvent(Observable<T> events) : Observable<T>(std::move(events)) { }
};

}

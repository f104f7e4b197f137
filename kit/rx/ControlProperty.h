#pragma once

#include <utility>

#include "kit/rx/Binder.h"
#include "kit/rx/Observable.h"

namespace kit::rx {

// A value of a view that the user changes (a field's text, a checkbox's state), both ways:
// as a stream it emits the current value at subscription and then the value after each
// change by the user, completing when the view goes; as an observer (its binder) it sets the
// value, which, like any value set by code, is not announced again.
template<typename T>
class ControlProperty : public Observable<T> {
public:
    ControlProperty(Observable<T> values, Binder<T> binder) : Observable<T>(std::move(values)), m_binder(std::move(binder)) { }

    Binder<T> const& binder() const { return m_binder; }
    operator Observer<T>() const { return m_binder; }

private:
    Binder<T> m_binder;
};

}

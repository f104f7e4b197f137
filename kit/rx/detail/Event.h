#pragma once

#include <variant>

#include "kit/rx/Observer.h"

namespace kit::rx::detail {

struct Completed { };

// One event of a stream, kept for later delivery (queues of schedulers and subjects).
template<typename T>
using Event = std::variant<T, Error, Completed>;

template<typename T>
bool isTerminal(Event<T> const& event)
{
    return event.index() != 0;
}

template<typename T>
void deliver(Observer<T> const& observer, Event<T> const& event)
{
    if (auto const* value = std::get_if<0>(&event))
        observer.onNext(*value);
    else if (auto const* error = std::get_if<1>(&event))
        observer.onError(*error);
    else
        observer.onCompleted();
}

}

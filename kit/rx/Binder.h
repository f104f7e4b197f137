#pragma once

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>

#include "kit/foundation/Fatal.h"
#include "kit/rx/MainScheduler.h"
#include "kit/rx/Observer.h"

namespace kit::rx {

// Where a stream's elements go into an object of the main thread (a field's text, a
// checkbox's state): each element is applied on `scheduler` while the object lives, and
// nothing happens once it is gone; the binder holds it weakly. A view takes values, not
// failures: a failing stream bound to one is a programming error.
template<typename T>
class Binder {
public:
    template<typename Target>
    Binder(std::weak_ptr<Target> target, std::type_identity_t<std::function<void(Target&, T const&)>> apply,
        SchedulerPtr scheduler = MainScheduler::instance())
        : m_observer(
              [target = std::move(target), apply = std::move(apply), scheduler = std::move(scheduler)](T const& value) {
                  // A hand-over from another thread needs no cancelling: the weak target
                  // guards it.
                  (void)scheduler->schedule([target, apply, value] {
                      if (auto alive = target.lock())
                          apply(*alive, value);
                  });
              },
              [](Error const& error) { KIT_ASSERT(false, "a stream bound to a view failed: " + error.message); })
    {
    }

    void onNext(T const& value) const { m_observer.onNext(value); }
    Observer<T> const& asObserver() const { return m_observer; }
    operator Observer<T>() const { return m_observer; }

private:
    Observer<T> m_observer;
};

}

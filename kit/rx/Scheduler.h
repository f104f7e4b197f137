#pragma once

#include <functional>
#include <memory>

#include "kit/rx/Disposable.h"

namespace kit::rx {

// Where and when stream work runs: observeOn and subscribeOn hand work to a scheduler, and
// the time-based operators (delay, debounce, throttle) read its clock and schedule on it.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    // Seconds on the scheduler's monotonic clock.
    virtual double now() const;
    // Runs `work` on the scheduler: at once when runsInlineNow(), otherwise later.
    virtual Disposable schedule(std::function<void()> work) const = 0;
    // Runs `work` once `seconds` have passed on now().
    virtual Disposable scheduleAfter(double seconds, std::function<void()> work) const = 0;
    // Whether work handed over right now, from this thread, would run before schedule()
    // returns.
    virtual bool runsInlineNow() const { return false; }
};

using SchedulerPtr = std::shared_ptr<Scheduler>;

}

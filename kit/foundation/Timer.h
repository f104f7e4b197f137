#pragma once

#include <functional>
#include <memory>

#include "kit/foundation/Date.h"
#include "kit/foundation/RunLoop.h"

namespace kit {

// A one-shot or repeating timer on the main run loop. It stops when invalidated or when the
// last shared pointer to it goes, so an owner keeps it as a (last) data member and the timer
// dies with the owner. A repeating timer keeps its schedule: a late firing does not shift
// the next one.
class Timer : public std::enable_shared_from_this<Timer> {
    struct Private { };

public:
    explicit Timer(Private) { }

    enum class Repeats { No, Yes };

    static std::shared_ptr<Timer> scheduled(double interval, Repeats repeats, std::function<void(Timer&)> onFire);
    // Fires once at a wall-clock date, even when the machine slept through it (it fires at wake).
    static std::shared_ptr<Timer> scheduledAtDate(Date fireDate, std::function<void(Timer&)> onFire);

    ~Timer();
    void invalidate();
    bool isValid() const { return m_valid; }
    double interval() const { return m_interval; }
    // Fires now (the schedule of a repeating timer is unchanged).
    void fire();

private:
    void scheduleNext(double dueUptime);

    double m_interval = 0;
    bool m_repeats = false;
    bool m_valid = true;
    std::function<void(Timer&)> m_onFire;
    ScheduledWork m_pending;
};

}

#pragma once

#include "kit/foundation/Date.h"

namespace kit {

// Where every part of the platform reads time. The system clock is installed by default;
// tests install kit::testing::ManualClock, which the run loop then follows.
class Clock {
public:
    virtual ~Clock() = default;

    // Wall-clock time (can jump when the user changes the date).
    virtual Date now() const = 0;
    // Seconds on a monotonic clock; timers and delays are scheduled on it.
    virtual double uptime() const = 0;

    static Clock& current();
    // Installs a clock for the whole process; nullptr puts the system clock back.
    static void setCurrent(Clock* clock);
};

class SystemClock final : public Clock {
public:
    Date now() const override;
    double uptime() const override;
    static SystemClock& shared();
};

}

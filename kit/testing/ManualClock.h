#pragma once

#include "kit/foundation/Date.h"
#include "kit/foundation/SteppedClock.h"

namespace kit::testing {

// Puts the process on a manual clock for the life of the object: the main run loop starts
// empty, global and serial queues hand their blocks to the main loop, and nothing runs until
// the test calls advance() or runUntilIdle(). One per test.
class ManualClock {
public:
    // 2026-12-21 09:00:00 UTC by default: a Monday, far from any change of summer time.
    explicit ManualClock(Date start = Date(1797843600.0));
    ~ManualClock();
    ManualClock(ManualClock const&) = delete;
    ManualClock& operator=(ManualClock const&) = delete;

    Date now() const { return m_clock.now(); }
    double uptime() const { return m_clock.uptime(); }

    // Moves time forward by `seconds`, running, in order and each at its own time, every block
    // that falls due on the way, including blocks those blocks schedule within the window.
    void advance(double seconds);
    // Runs what is due now without moving time; returns how many blocks ran.
    int runUntilIdle();
    // Moves the wall clock alone (the user changed the date, the machine woke up).
    void setNow(Date date);

    kit::SteppedClock& clock() { return m_clock; }

private:
    kit::SteppedClock m_clock;
};

}

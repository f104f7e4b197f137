#pragma once

#include <atomic>

#include "kit/foundation/Clock.h"

namespace kit {

// A clock that moves only when told. The run loop jumps it to the next scheduled block instead
// of waiting, which is how a recorded desktop is replayed as fast as it can; tests drive it
// through kit::testing::ManualClock.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(Date start = Date(1797843600.0), double startUptime = 1000.0);

    Date now() const override;
    double uptime() const override;

    // Moves both the wall clock and the uptime forward (never back).
    void advanceBy(double seconds);
    void advanceUptimeTo(double uptime);
    // Moves the wall clock alone, as when the user changes the date or the machine wakes.
    void setNow(Date date);

private:
    std::atomic<double> m_wallOffset;
    std::atomic<double> m_uptime;
};

}

#include "kit/testing/ManualClock.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"

namespace kit::testing {

ManualClock::ManualClock(Date start) : m_clock(start)
{
    RunLoop::main().removeAllWorkForTesting();
    RunLoop::main().bindToCurrentThread();
    Clock::setCurrent(&m_clock);
    DispatchQueue::setRunsInlineForTesting(true);
}

ManualClock::~ManualClock()
{
    RunLoop::main().removeAllWorkForTesting();
    DispatchQueue::setRunsInlineForTesting(false);
    Clock::setCurrent(nullptr);
}

void ManualClock::advance(double seconds)
{
    double target = m_clock.uptime() + seconds;
    auto& loop = RunLoop::main();
    for (;;) {
        loop.runDueWork();
        auto next = loop.nextDueTime();
        if (!next || *next > target)
            break;
        m_clock.advanceUptimeTo(*next);
    }
    m_clock.advanceUptimeTo(target);
    loop.runDueWork();
}

int ManualClock::runUntilIdle()
{
    return RunLoop::main().runDueWork();
}

void ManualClock::setNow(Date date)
{
    m_clock.setNow(date);
}

}

#include "kit/foundation/SteppedClock.h"

namespace kit {

SteppedClock::SteppedClock(Date start, double startUptime)
    : m_wallOffset(start.timeIntervalSince1970() - startUptime)
    , m_uptime(startUptime)
{
}

Date SteppedClock::now() const
{
    return Date(m_wallOffset.load() + m_uptime.load());
}

double SteppedClock::uptime() const
{
    return m_uptime.load();
}

void SteppedClock::advanceBy(double seconds)
{
    if (seconds > 0)
        m_uptime.store(m_uptime.load() + seconds);
}

void SteppedClock::advanceUptimeTo(double uptime)
{
    if (uptime > m_uptime.load())
        m_uptime.store(uptime);
}

void SteppedClock::setNow(Date date)
{
    m_wallOffset.store(date.timeIntervalSince1970() - m_uptime.load());
}

}

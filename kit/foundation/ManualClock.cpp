#include "kit/foundation/ManualClock.h"

namespace kit {

ManualClock::ManualClock(Date start, double startUptime)
    : m_wallOffset(start.timeIntervalSince1970() - startUptime)
    , m_uptime(startUptime)
{
}

Date ManualClock::now() const
{
    return Date(m_wallOffset.load() + m_uptime.load());
}

double ManualClock::uptime() const
{
    return m_uptime.load();
}

void ManualClock::advanceBy(double seconds)
{
    if (seconds > 0)
        m_uptime.store(m_uptime.load() + seconds);
}

void ManualClock::advanceUptimeTo(double uptime)
{
    if (uptime > m_uptime.load())
        m_uptime.store(uptime);
}

void ManualClock::setNow(Date date)
{
    m_wallOffset.store(date.timeIntervalSince1970() - m_uptime.load());
}

}

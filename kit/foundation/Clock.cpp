#include "kit/foundation/Clock.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>

namespace kit {

namespace {
std::atomic<Clock*> g_current { nullptr };
}

Clock& Clock::current()
{
    Clock* clock = g_current.load(std::memory_order_acquire);
    return clock ? *clock : SystemClock::shared();
}

void Clock::setCurrent(Clock* clock)
{
    g_current.store(clock, std::memory_order_release);
}

Date SystemClock::now() const
{
    auto since = std::chrono::system_clock::now().time_since_epoch();
    return Date(std::chrono::duration<double>(since).count());
}

double SystemClock::uptime() const
{
    auto since = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

SystemClock& SystemClock::shared()
{
    static SystemClock clock;
    return clock;
}

Date Date::now()
{
    return Clock::current().now();
}

Date Date::withoutFractionalSeconds() const
{
    return Date(std::floor(m_seconds));
}

std::string Date::iso8601() const
{
    double whole = std::floor(m_seconds);
    auto millis = static_cast<int>(std::lround((m_seconds - whole) * 1000.0));
    if (millis == 1000) {
        whole += 1;
        millis = 0;
    }
    std::time_t t = static_cast<std::time_t>(whole);
    std::tm tm {};
    gmtime_r(&t, &tm);
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
        tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, millis);
    return buffer;
}

}

#include "kit/foundation/Timer.h"

#include <cmath>

#include "kit/foundation/Clock.h"

namespace kit {

std::shared_ptr<Timer> Timer::scheduled(double interval, Repeats repeats, std::function<void(Timer&)> onFire)
{
    auto timer = std::make_shared<Timer>(Private());
    timer->m_interval = std::max(0.0, interval);
    timer->m_repeats = repeats == Repeats::Yes && interval > 0;
    timer->m_onFire = std::move(onFire);
    timer->scheduleNext(Clock::current().uptime() + timer->m_interval);
    return timer;
}

std::shared_ptr<Timer> Timer::scheduledAtDate(Date fireDate, std::function<void(Timer&)> onFire)
{
    auto timer = std::make_shared<Timer>(Private());
    timer->m_onFire = std::move(onFire);
    std::weak_ptr<Timer> weak = timer;
    timer->m_pending = RunLoop::main().asyncAtDate(fireDate.timeIntervalSince1970(), [weak] {
        if (auto self = weak.lock())
            self->fire();
    });
    return timer;
}

Timer::~Timer()
{
    m_pending.cancel();
}

void Timer::invalidate()
{
    m_valid = false;
    m_pending.cancel();
    m_onFire = nullptr;
}

void Timer::scheduleNext(double dueUptime)
{
    std::weak_ptr<Timer> weak = weak_from_this();
    m_pending = RunLoop::main().asyncAtUptime(dueUptime, [weak, dueUptime] {
        auto self = weak.lock();
        if (!self || !self->m_valid)
            return;
        if (self->m_repeats) {
            // Keep to the original schedule; skip the firings that were missed.
            double now = Clock::current().uptime();
            double next = dueUptime + self->m_interval;
            if (next <= now)
                next = dueUptime + self->m_interval * (std::floor((now - dueUptime) / self->m_interval) + 1);
            self->scheduleNext(next);
        } else {
            self->m_valid = false;
        }
        if (auto onFire = self->m_onFire)
            onFire(*self);
        if (!self->m_repeats)
            self->m_onFire = nullptr;
    });
}

void Timer::fire()
{
    if (!m_valid)
        return;
    auto keepAlive = shared_from_this();
    if (!m_repeats) {
        m_valid = false;
        m_pending.cancel();
    }
    if (auto onFire = m_onFire)
        onFire(*this);
    if (!m_repeats)
        m_onFire = nullptr;
}

}

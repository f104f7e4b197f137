#pragma once

#include "kit/rx/Scheduler.h"

namespace kit::rx {

// Runs stream work on the main run loop. instance() runs work at once when it is handed over
// on the main thread and queues it on the main loop from any other thread; asyncInstance()
// always queues it. Time is the installed kit::Clock's uptime, so a manual clock in tests
// drives delays, debounces and throttles.
class MainScheduler final : public Scheduler {
public:
    enum class Mode { InlineOnMainThread, AlwaysAsync };

    static SchedulerPtr const& instance();
    static SchedulerPtr const& asyncInstance();

    explicit MainScheduler(Mode mode) : m_mode(mode) { }

    Disposable schedule(std::function<void()> work) const override;
    Disposable scheduleAfter(double seconds, std::function<void()> work) const override;
    bool runsInlineNow() const override;

private:
    Mode m_mode;
};

}

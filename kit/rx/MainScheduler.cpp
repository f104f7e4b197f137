#include "kit/rx/MainScheduler.h"

#include "kit/foundation/RunLoop.h"

namespace kit::rx {

namespace {

Disposable cancelling(ScheduledWork work)
{
    return Disposable([work]() mutable { work.cancel(); });
}

}

SchedulerPtr const& MainScheduler::instance()
{
    static SchedulerPtr const scheduler = std::make_shared<MainScheduler>(Mode::InlineOnMainThread);
    return scheduler;
}

SchedulerPtr const& MainScheduler::asyncInstance()
{
    static SchedulerPtr const scheduler = std::make_shared<MainScheduler>(Mode::AlwaysAsync);
    return scheduler;
}

bool MainScheduler::runsInlineNow() const
{
    return m_mode == Mode::InlineOnMainThread && isMainThread();
}

Disposable MainScheduler::schedule(std::function<void()> work) const
{
    if (runsInlineNow()) {
        work();
        return Disposable();
    }
    return cancelling(RunLoop::main().async(std::move(work)));
}

Disposable MainScheduler::scheduleAfter(double seconds, std::function<void()> work) const
{
    return cancelling(RunLoop::main().asyncAfter(seconds, std::move(work)));
}

}

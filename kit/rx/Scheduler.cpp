#include "kit/rx/Scheduler.h"

#include "kit/foundation/Clock.h"

namespace kit::rx {

double Scheduler::now() const
{
    return Clock::current().uptime();
}

}

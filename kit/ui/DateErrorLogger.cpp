#include "kit/ui/DateErrorLogger.h"

#include <memory>
#include <mutex>

namespace kit {

namespace {

struct Slot {
    std::mutex mutex;
    std::shared_ptr<DateErrorLogger::Handler const> handler;
};

Slot& slot()
{
    static Slot instance;
    return instance;
}

}

void DateErrorLogger::install(Handler handler)
{
    auto installed = handler ? std::make_shared<Handler const>(std::move(handler)) : nullptr;
    std::lock_guard lock(slot().mutex);
    slot().handler = std::move(installed);
}

bool DateErrorLogger::isInstalled()
{
    std::lock_guard lock(slot().mutex);
    return slot().handler != nullptr;
}

// The handler runs outside the lock, so that it may itself log or install another one.
void DateErrorLogger::log(std::string const& context, std::optional<Date> const& date)
{
    std::shared_ptr<Handler const> handler;
    {
        std::lock_guard lock(slot().mutex);
        handler = slot().handler;
    }
    if (handler)
        (*handler)(context, date);
}

}

#include "kit/foundation/OnceValue.h"

#include <algorithm>
#include <vector>

namespace kit {

namespace {

struct Slots {
    std::mutex mutex;
    std::vector<detail::OnceValueSlot*> slots;
};

// Built by the first value that registers, so it outlives every value of static storage.
Slots& slots()
{
    static Slots instance;
    return instance;
}

}

namespace detail {

OnceValueSlot::OnceValueSlot()
{
    auto& all = slots();
    std::lock_guard lock(all.mutex);
    all.slots.push_back(this);
}

OnceValueSlot::~OnceValueSlot()
{
    auto& all = slots();
    std::lock_guard lock(all.mutex);
    std::erase(all.slots, this);
}

}

void resetOnceValuesForTesting()
{
    auto& all = slots();
    std::lock_guard lock(all.mutex);
    for (auto* slot : all.slots)
        slot->forget();
}

}

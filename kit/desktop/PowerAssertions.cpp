#include "kit/desktop/PowerAssertions.h"

#include "kit/desktop/BackendSlot.h"

namespace kit {

namespace {

class NoPowerManagement final : public PowerAssertionsBackend {
public:
    Result<AssertionsByProcess> copyAssertionsByProcess() override
    {
        return Error("power-management assertions are not available on this desktop", kPowerAssertionsErrorStatus);
    }
};

detail::BackendSlot<PowerAssertionsBackend>& slot()
{
    static detail::BackendSlot<PowerAssertionsBackend> instance(std::make_shared<NoPowerManagement>());
    return instance;
}

}

void PowerAssertionsBackend::install(std::shared_ptr<PowerAssertionsBackend> backend)
{
    slot().install(std::move(backend));
}

std::shared_ptr<PowerAssertionsBackend> PowerAssertionsBackend::current()
{
    return slot().current();
}

Result<AssertionsByProcess> PowerAssertions::copyAssertionsByProcess()
{
    return slot().current()->copyAssertionsByProcess();
}

}

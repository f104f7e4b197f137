#include "kit/desktop/Screens.h"

#include "kit/desktop/BackendSlot.h"

namespace kit {

namespace {

class NoScreens final : public ScreenBackend {
public:
    std::vector<ScreenDescription> screens() override { return {}; }
};

detail::BackendSlot<ScreenBackend>& slot()
{
    static detail::BackendSlot<ScreenBackend> instance(std::make_shared<NoScreens>());
    return instance;
}

}

void ScreenBackend::install(std::shared_ptr<ScreenBackend> backend)
{
    slot().install(std::move(backend));
}

std::shared_ptr<ScreenBackend> ScreenBackend::current()
{
    return slot().current();
}

std::vector<ScreenDescription> desktop::screens()
{
    return slot().current()->screens();
}

}

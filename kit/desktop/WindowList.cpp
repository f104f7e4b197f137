#include "kit/desktop/WindowList.h"

#include "kit/desktop/BackendSlot.h"

namespace kit {

namespace {

class NoWindows final : public WindowListBackend {
public:
    Value::Array copyWindowInfo(WindowListOption) override { return {}; }
    bool preflightScreenCaptureAccess() override { return false; }
    bool requestScreenCaptureAccess() override { return false; }
};

detail::BackendSlot<WindowListBackend>& slot()
{
    static detail::BackendSlot<WindowListBackend> instance(std::make_shared<NoWindows>());
    return instance;
}

}

Value::Array WindowList::copyWindowInfo(WindowListOption options)
{
    return slot().current()->copyWindowInfo(options);
}

bool WindowList::preflightScreenCaptureAccess()
{
    return slot().current()->preflightScreenCaptureAccess();
}

bool WindowList::requestScreenCaptureAccess()
{
    return slot().current()->requestScreenCaptureAccess();
}

void WindowListBackend::install(std::shared_ptr<WindowListBackend> backend)
{
    slot().install(std::move(backend));
}

std::shared_ptr<WindowListBackend> WindowListBackend::current()
{
    return slot().current();
}

}

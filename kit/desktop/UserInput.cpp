#include "kit/desktop/UserInput.h"

#include "kit/desktop/BackendSlot.h"

namespace kit {

namespace {

class AlwaysPresent final : public UserInputBackend {
public:
    double secondsSinceLastUserInput() override { return 0; }
};

detail::BackendSlot<UserInputBackend>& slot()
{
    static detail::BackendSlot<UserInputBackend> instance(std::make_shared<AlwaysPresent>());
    return instance;
}

}

void UserInputBackend::install(std::shared_ptr<UserInputBackend> backend)
{
    slot().install(std::move(backend));
}

std::shared_ptr<UserInputBackend> UserInputBackend::current()
{
    return slot().current();
}

double desktop::secondsSinceLastUserInput()
{
    return slot().current()->secondsSinceLastUserInput();
}

}

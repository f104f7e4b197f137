#include "Movira/app/MainMenuNib.h"

#include "Movira/app/AppDelegate.h"
#include "kit/ui/Nib.h"

namespace {

std::vector<std::shared_ptr<kit::Object>> makeMainMenu(std::shared_ptr<kit::Object> const& owner)
{
    auto delegate = AppDelegate::create();
    if (auto application = std::dynamic_pointer_cast<kit::Application>(owner))
        application->setDelegate(std::weak_ptr<kit::ApplicationDelegate>(delegate));
    return { delegate };
}

}

void MainMenuNib::registerNib()
{
    kit::Nib::registerNib(kName, makeMainMenu);
}

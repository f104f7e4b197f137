#include "frameworks/MoviraUI/PopoverViewController.h"

#include "frameworks/MoviraLegacy/MainAppPreferences.h"
#include "frameworks/MoviraUI/MoviraUISettings.h"

PopoverViewController::PopoverViewController()
{
    addAction("cancelOperation:", &PopoverViewController::closePopover);
}

std::shared_ptr<kit::Popover> PopoverViewController::makePopover(kit::PopoverBehavior behavior)
{
    auto popover = kit::Popover::make();
    popover->setBehavior(behavior);
    popover->setAnimates(popoverAnimationsEnabled(*MainAppPreferences::sharedInstance()));
    popover->setContentViewController(sharedAs<PopoverViewController>());
    m_popover = popover;
    return popover;
}

void PopoverViewController::closePopover()
{
    if (auto shown = popover(); shown && shown->isShown())
        shown->close();
}

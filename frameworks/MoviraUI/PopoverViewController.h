#pragma once

#include <memory>

#include "kit/ui/Popover.h"
#include "kit/ui/ViewController.h"

// The base of controllers shown as a popover's content (the filter list, pickers). The
// popover comes from makePopover, which gives every such popover the same rule for
// animating (popoverAnimationsEnabled of the main program's settings, read each time); the
// controller knows it, held weakly, and Escape ("cancelOperation:") closes it.
class PopoverViewController : public kit::ViewController {
public:
    PopoverViewController();

    // A new popover with this controller as content and the given behaviour.
    std::shared_ptr<kit::Popover> makePopover(kit::PopoverBehavior behavior);
    // The popover made last, while it lives.
    std::shared_ptr<kit::Popover> popover() const { return m_popover.lock(); }
    // Closes that popover when it is shown.
    void closePopover();

private:
    std::weak_ptr<kit::Popover> m_popover;
};

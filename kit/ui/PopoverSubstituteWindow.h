#pragma once

#include <memory>

#include "kit/ui/Window.h"

namespace kit {

class ViewController;

// A window that holds content meant for a popover when there is no view to point at (the
// tracker has no window of its own): a floating window with a full-size content view that
// joins whichever space is active and full-screen spaces too. Escape closes it.
class PopoverSubstituteWindow : public Window {
public:
    enum class Focus { Obtain, Keep };
    enum class Placement { Centered, NearPointer };

    static std::shared_ptr<PopoverSubstituteWindow> make(std::shared_ptr<ViewController> content);
    explicit PopoverSubstituteWindow(Rect contentRect);

    // Shows the window centred on the main screen or with its top-left corner at the pointer
    // (kept on the pointer's screen); Focus::Obtain activates the application and makes it key.
    void present(Focus focus, Placement placement);

    bool canBecomeKeyWindow() const override { return true; }
    bool canBecomeMainWindow() const override { return false; }
    bool performKeyEquivalent(Event const& event) override;
    std::string kindName() const override { return "PopoverSubstituteWindow"; }
};

}

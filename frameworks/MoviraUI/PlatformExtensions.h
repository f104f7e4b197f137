#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "kit/rx/Binder.h"
#include "kit/rx/ControlEvent.h"
#include "kit/ui/ControlStateValue.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Selector.h"
#include "kit/ui/View.h"

namespace kit {
class Button;
class Popover;
class ViewController;
}

// Small conveniences over the platform's views and menus that many controllers share.

// On for true, off for false.
kit::ControlStateValue stateValue(bool value);

// The nearest superview (not the view itself) that the predicate accepts, or none.
std::shared_ptr<kit::View> firstAncestor(kit::View const& view, std::function<bool(kit::View const&)> const& predicate);
// The outermost superview, or the view itself when it has none.
std::shared_ptr<kit::View> topmostParent(std::shared_ptr<kit::View> const& view);

// Appends an item with a title, an action (none for an item that only carries a value) and the
// value it stands for.
std::shared_ptr<kit::MenuItem> addItem(kit::Menu& menu, std::string title, kit::Selector action, std::any representedObject);

// Makes the view its window's first responder; false when it has no window or refuses.
bool makeSelfFirstResponder(std::shared_ptr<kit::View> const& view);

// Shows the view for true and hides it for false, on the main thread, while the view lives.
kit::rx::Binder<bool> isVisible(std::shared_ptr<kit::View> const& view);

// True each time the view's effective appearance turns dark, false each time it turns light;
// nothing at subscription and nothing for a change between two looks of the same lightness.
kit::rx::ControlEvent<bool> isDarkMode(std::shared_ptr<kit::View> const& view);

// Whether the user may resize a sheet.
enum class SheetResizing { Fixed, UserResizable };
// Whether the application may quit while a sheet is shown.
enum class SheetTermination { Allowed, Prevented };
// Shows `controller` as a sheet of the presenter's window and returns at once; the presenter's
// view must be in a window.
void presentAsSheet(kit::ViewController& presenter, std::shared_ptr<kit::ViewController> const& controller,
    SheetResizing userResizable, SheetTermination preventsApplicationTermination);

// Shows the popover below a toolbar button: at the slot where its window's toolbar draws the
// button, or below the button itself when it is placed in a window's views. False, showing
// nothing, when no window shows the button.
bool showFromFixedToolbarButtonFrame(kit::Popover& popover, std::shared_ptr<kit::Button> const& button);

#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>

#include "kit/rx/Binder.h"
#include "kit/ui/ControlStateValue.h"
#include "kit/ui/Menu.h"
#include "kit/ui/MenuItem.h"
#include "kit/ui/Selector.h"
#include "kit/ui/View.h"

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

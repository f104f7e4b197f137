#pragma once

#include "kit/ui/Selector.h"

namespace kit {

class MenuItem;

// What a validator learns of a menu item, button or toolbar item it is asked about.
class ValidatedUserInterfaceItem {
public:
    virtual ~ValidatedUserInterfaceItem() = default;
    virtual Selector action() const = 0;
    virtual long tag() const = 0;
};

// Adopted by a target that decides whether the items sending its actions are enabled
// ("validateUserInterfaceItem:"); consulted when the target does not adopt MenuItemValidation.
class UserInterfaceValidation {
public:
    virtual ~UserInterfaceValidation() = default;
    virtual bool validateUserInterfaceItem(ValidatedUserInterfaceItem const& item) = 0;
};

// Adopted by a target that validates menu items ("validateMenuItem:"). It may also change the
// item it is asked about (title, state, hidden, key equivalent); the result is its enabled state.
class MenuItemValidation {
public:
    virtual ~MenuItemValidation() = default;
    virtual bool validateMenuItem(MenuItem& item) = 0;
};

}

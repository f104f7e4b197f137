#pragma once

#include <optional>
#include <string>

#include "kit/ui/Image.h"

// An entry of the main window's sidebar: a row with a title and an icon, which the user may
// be allowed to hide. The layouts of the main window are the entries.
class SidebarItem {
public:
    virtual ~SidebarItem() = default;

    virtual std::string title() const = 0;
    virtual std::optional<kit::Image> tabBarIcon() const = 0;
    virtual bool canBeHidden() const = 0;
};
